/*
 * Exercises fixed-width bit sets and a dictionary that is rebuilt from a stored entry list. The
 * bit set tests write fields by inclusive bit positions, read them back, and turn a thrown
 * std::out_of_range into text so that a table can compare messages. The dictionary test fills the
 * entry list, triggers the rebuild and then compares the map with the list.
 */
#include <gtest/gtest.h>

#include "foundation/MyBitSet.h"
#include "foundation/MySerializableDictionary.h"

namespace {

// Gives an empty text when f returns normally. An exception of another type passes through and
// fails the calling test.
template <class F>
std::string FailureOf(F&& f) {
    try {
        f();
    } catch (const std::out_of_range& e) {
        return e.what();
    }
    return "";
}

TEST(BitSetTest, FieldsReadAndWrite) {
    MyBitSet8 b;
    b.Value(255);
    // Bits 2 to 4 take binary 101, so 255 loses bit 3 and becomes 247.
    b.SetValueOfBits(2, 4, 5);
    EXPECT_EQ(b.Value(), 247);
    EXPECT_EQ(b.GetValueOfBits(2, 4), 5);
    b.SetValueOfBit(0, false);
    EXPECT_FALSE(b.GetValueOfBit(0));
    EXPECT_TRUE(b.GetValueOfBit(7));
    b.Reset();
    EXPECT_EQ(b.Value(), 0);
    MyBitSet32 w;
    w.SetValueOfBit(31, true);
    EXPECT_EQ(w.Value(), 0x80000000u);
}

struct FailCase {
    const char* name;
    std::function<void()> call;
    const char* message;
};

// Both positions are inclusive: 3 to 3 is one bit and is refused, and 0 to 2 holds at most 7, so 8
// is out of range. The reversed pair 5, 3 is reported as too many bits, not too few.
TEST(BitSetTest, FailureMessages) {
    const FailCase cases[] = {
        {"one bit", [] { MyBitSet8().SetValueOfBits(3, 3, 1); },
         "[MyBitSet8] SetValueOfBits(): Number of bits less than or equals 1"},
        {"whole width", [] { MyBitSet8().SetValueOfBits(0, 7, 1); },
         "[MyBitSet8] SetValueOfBits(): Number of bits greater than or equals 8"},
        {"value", [] { MyBitSet8().SetValueOfBits(0, 2, 8); }, "[MyBitSet8] SetValueOfBits(): Value out of range"},
        {"reversed", [] { MyBitSet16().SetValueOfBits(5, 3, 1); },
         "[MyBitSet16] SetValueOfBits(): Number of bits greater than or equals 16"},
        {"bit index", [] { MyBitSet32().GetValueOfBit(32); }, "[MyBitSet32] GetValueOfBit(): Index out of range"},
        {"from>=to", [] { MyBitSet32().GetValueOfBits(4, 4); },
         "[MyBitSet32] GetValueOfBits(): fromIndex greater than or equals toIndex"},
        {"set index", [] { MyBitSet8().SetValueOfBit(8, true); }, "[MyBitSet8] SetValueOfBit(): Index out of range"},
    };
    for (const auto& c : cases) EXPECT_EQ(FailureOf(c.call), c.message) << c.name;
}

TEST(BitSetTest, WideRequestsGiveZeroNotUndefinedShifts) {
    MyBitSet8 b;
    b.Value(0xFF);
    EXPECT_EQ(b.GetValueOfBits(9, 40), 0);   // starts beyond the width
    EXPECT_EQ(b.GetValueOfBits(6, 200), 3);  // bits beyond the width read as 0
    MyBitSet32 w;
    w.Value(0xFFFFFFFFu);
    EXPECT_EQ(w.GetValueOfBits(0, 63), 0xFFFFFFFFu);
    // A field running past the top clears to the top and then fails.
    MyBitSet8 c;
    c.Value(0xFF);
    EXPECT_EQ(FailureOf([&] { c.SetValueOfBits(6, 8, 1); }), "[MyBitSet8] SetValueOfBit(): Index out of range");
    // 0xFF without bits 6 and 7 is 0x3F, so a failed write can still leave the set changed.
    EXPECT_EQ(c.Value(), 0x3F);
}

struct Dict : MySerializableScriptableDictionary<std::string, int> {
    // The list is replaced before the rebuild because the map is filled from it.
    void Sync(std::vector<KeyValueEntry> e) {
        _entries = std::move(e);
        _Rebuild();
    }
};

TEST(SerializableDictionaryTest, RebuildFromEntriesLogsDuplicates) {
    Dict d;
    d.Entries() = {{"a", 1}, {"b", 2}};
    d.OnAfterDeserialize();
    EXPECT_EQ(d.Dictionary().size(), 2u);
    d.Dictionary()["c"] = 3;
    d.OnBeforeSerialize();
    EXPECT_EQ(d.Entries().size(), 2u);  // map changes are not stored
    platform::LogCapture capture;
    d.Sync({{"x", 1}, {"x", 2}});
    // The first of two equal keys wins, and the second costs one logged error.
    EXPECT_EQ(d.Dictionary().at("x"), 1);
    EXPECT_EQ(capture.Count(platform::LogLevel::Error), 1);
}

}  // namespace
