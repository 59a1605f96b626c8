#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/RemoteConfigRecord.h"
#include "platform/Preferences.h"

namespace {

// Converts to any member type: counts an aggregate's members by how many
// initialisers it takes.
struct AnyMember {
    template <class T>
    operator T() const;
};

template <class T, class... Members>
constexpr std::size_t CountMembers() {
    if constexpr (requires { T{Members{}..., AnyMember{}}; }) {
        return CountMembers<T, Members..., AnyMember>();
    } else {
        return sizeof...(Members);
    }
}

template <class Record>
std::size_t OffsetOf(const typename RemoteField<Record>::Member& member) {
    static const Record probe;
    return std::visit(
        [](auto m) {
            return static_cast<std::size_t>(reinterpret_cast<const char*>(&(probe.*m)) -
                                            reinterpret_cast<const char*>(&probe));
        },
        member);
}

// A value of the row unlike its default, as JSON, and the record holding it.
template <class Record>
nlohmann::json SetOther(const RemoteField<Record>& f, Record& record) {
    return std::visit(
        [&](auto m) -> nlohmann::json {
            auto& target = record.*m;
            using Member = std::remove_reference_t<decltype(target)>;
            if constexpr (std::is_same_v<Member, std::int32_t>) {
                target = target == f.max ? f.max - 1 : f.max;
            } else if constexpr (std::is_same_v<Member, std::string>) {
                target = std::string("remote-") + f.key;
            } else {
                target = !target;
            }
            return target;
        },
        f.member);
}

template <class Record>
class RemoteConfigRecordTable : public ::testing::Test {};

using Records = ::testing::Types<RemoteConfigPlatform, RemoteConfigCommon>;
TYPED_TEST_SUITE(RemoteConfigRecordTable, Records);

// Every member has one row, in record order, under a key of its own; every
// row reads its key from a JSON record into its member alone and comes back
// from the cache when it is cached; the empty record parses to the defaults.
TYPED_TEST(RemoteConfigRecordTable, EveryRowReadsItsKeyIntoItsMember) {
    using Record = TypeParam;
    const auto fields = Record::Fields();
    EXPECT_EQ(fields.size(), CountMembers<Record>());

    std::vector<std::string> refused;
    const RemoteFieldRefusal refuse = [&](const char* key, const std::string& why) {
        refused.push_back(std::string(key) + " " + why);
    };

    Record parsedEmpty;
    const bool hasRequired =
        std::any_of(fields.begin(), fields.end(), [](const auto& f) { return IsRequired(f.kind); });
    EXPECT_EQ(ReadRemoteRecord(nlohmann::json::object(), parsedEmpty, refuse), !hasRequired);
    EXPECT_EQ(parsedEmpty, Record{});

    std::set<std::string> keys;
    std::size_t previousOffset = 0;
    Record allOther;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const RemoteField<Record>& f = fields[i];
        SCOPED_TRACE(f.key);
        EXPECT_TRUE(keys.insert(f.key).second) << "key used twice";
        const std::size_t offset = OffsetOf<Record>(f.member);
        EXPECT_TRUE(i == 0 || offset > previousOffset) << "row out of record order";
        previousOffset = offset;

        Record expected;
        const nlohmann::json value = SetOther(f, expected);
        SetOther(f, allOther);
        Record parsed;
        ReadRemoteRecord(nlohmann::json{{f.key, value}}, parsed, refuse);
        EXPECT_EQ(parsed, expected);
    }
    EXPECT_TRUE(refused.empty()) << refused.front();

    // A record written to the cache reads back in its cached rows only.
    platform::MemoryPreferenceStore prefs;
    WriteCachedRecord(prefs, allOther);
    Record cached;
    ReadCachedRecord(prefs, cached, refuse);
    for (const RemoteField<Record>& f : fields) {
        SCOPED_TRACE(f.key);
        EXPECT_EQ(prefs.HasKey(f.key), IsCached(f.kind));
        Record oneRow;
        if (IsCached(f.kind)) SetOther(f, oneRow);
        std::visit([&](auto m) { EXPECT_EQ(cached.*m, oneRow.*m); }, f.member);
    }
    EXPECT_TRUE(refused.empty());
}

}  // namespace
