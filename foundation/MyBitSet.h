// 8-, 16- and 32-bit unsigned values with bounds-tested access to single
// bits and to fields of consecutive bits (bit 0 is the least significant).
// Out-of-range requests throw std::out_of_range carrying the message
// "[Class] Operation(): ..."; bits at or beyond the width read as 0.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// Holds the value and all the bit logic; a derived class adds only the name used in error
// messages. N must stay below 64, because Shifted() builds its mask with 1ull << N.
template <class T, int N>
class MyBitSetBase {
public:
    using ValueType = T;
    static constexpr int NUM_BIT = N;

    T Value() const { return _value; }
    void Value(T value) { _value = value; }
    void Reset() { _value = 0; }

    void SetValueOfBit(std::uint8_t index, bool value) {
        if (index >= N) Fail("SetValueOfBit(): Index out of range");
        // The shift is done in int for the 8- and 16-bit types, hence the casts back to T. Index 3
        // gives the mask 0x08.
        const T mask = static_cast<T>(T{1} << index);
        _value = value ? static_cast<T>(_value | mask) : static_cast<T>(_value & static_cast<T>(~mask));
    }

    bool GetValueOfBit(std::uint8_t index) const {
        if (index >= N) Fail("GetValueOfBit(): Index out of range");
        return ((_value >> index) & 1u) != 0;
    }

    void SetValueOfBits(std::uint8_t fromIndex, std::uint8_t toIndex, T value) {
        // The count is cut to 8 bits, so a reversed range is rejected too: 5 to 2 gives -2, which
        // becomes 254 and fails the upper test, while 3 to 2 gives 0 and fails the lower one. A
        // single bit or the full width is also refused; SetValueOfBit() and Value() serve those.
        const std::uint8_t numBits = static_cast<std::uint8_t>(toIndex - fromIndex + 1);
        if (numBits <= 1) Fail("SetValueOfBits(): Number of bits less than or equals 1");
        if (numBits >= N) Fail("SetValueOfBits(): Number of bits greater than or equals " + std::to_string(N));
        if (value > _GetMaxValue(numBits)) Fail("SetValueOfBits(): Value out of range");
        // OR can only set bits, so the old field is cleared first. Writing 5 to bits 2 to 4 of
        // 0xFF leaves 0xE3 after clearing, then 5 << 2 = 0x14 is merged in, giving 0xF7.
        for (int i = fromIndex; i <= toIndex; ++i) SetValueOfBit(static_cast<std::uint8_t>(i), false);
        _value = static_cast<T>(_value | static_cast<T>(Shifted(value, fromIndex)));
    }

    T GetValueOfBits(std::uint8_t fromIndex, std::uint8_t toIndex) const {
        if (fromIndex >= toIndex) Fail("GetValueOfBits(): fromIndex greater than or equals toIndex");
        if (fromIndex >= N) return 0;
        // The field is clipped at the top bit: bits 6 to 10 of an 8-bit value give a width of 2,
        // and the absent upper bits come out as 0.
        const int width = (toIndex >= N ? N - 1 : toIndex) - fromIndex + 1;
        const std::uint64_t field = static_cast<std::uint64_t>(_value) >> fromIndex;
        const std::uint64_t mask = width >= 64 ? ~0ull : ((1ull << width) - 1ull);
        return static_cast<T>(field & mask);
    }

    // Three bits give 7. The 64-bit shift matters for numBits = 32, where shifting a 32-bit one
    // would be undefined.
    static T _GetMaxValue(std::uint8_t numBits) {
        if (numBits < 1 || numBits > N) return 0;
        return static_cast<T>((1ull << numBits) - 1ull);
    }

protected:
    virtual const char* ClassName() const = 0;
    // Protected and not virtual, so an object can't be deleted through a base pointer.
    ~MyBitSetBase() = default;

private:
    // value << shift cut to N bits; 0 when the shift is the width or more.
    static std::uint64_t Shifted(T value, int shift) {
        if (shift >= N) return 0;
        return (static_cast<std::uint64_t>(value) << shift) & ((1ull << N) - 1ull);
    }
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::out_of_range("[" + std::string(ClassName()) + "] " + what);
    }
    T _value = 0;
};

class MyBitSet8 final : public MyBitSetBase<std::uint8_t, 8> {
protected:
    const char* ClassName() const override { return "MyBitSet8"; }
};

class MyBitSet16 final : public MyBitSetBase<std::uint16_t, 16> {
protected:
    const char* ClassName() const override { return "MyBitSet16"; }
};

class MyBitSet32 final : public MyBitSetBase<std::uint32_t, 32> {
protected:
    const char* ClassName() const override { return "MyBitSet32"; }
};
