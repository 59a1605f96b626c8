// A grid cell as (Row, Col), and a width and height pair.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Two small value types, a grid cell of ints and a size of floats, compared member by member; the
// hash lets a cell be a key in unordered containers.
struct MyPoint {
    int Row = 0;
    int Col = 0;

    constexpr MyPoint() = default;
    constexpr MyPoint(int row, int col) : Row(row), Col(col) {}

    static constexpr MyPoint Zero() { return {0, 0}; }

    constexpr bool operator==(const MyPoint&) const = default;

    // "(row, col)"
    std::string ToString() const {
        std::string text = "(";
        text.append(std::to_string(Row)).append(", ").append(std::to_string(Col)).push_back(')');
        return text;
    }
};

template <>
struct std::hash<MyPoint> {
    std::size_t operator()(const MyPoint& p) const noexcept {
        // Row fills the upper 32 bits and Col the lower: (1, 2) gives 4294967298. The unsigned
        // cast keeps a negative Col from spreading its sign over the row bits.
        return std::hash<long long>{}((static_cast<long long>(p.Row) << 32) ^ static_cast<unsigned int>(p.Col));
    }
};

struct MySize {
    float Width = 0.0f;
    float Height = 0.0f;

    constexpr MySize() = default;
    constexpr MySize(float width, float height) : Width(width), Height(height) {}

    static constexpr MySize Zero() { return {0.0f, 0.0f}; }

    // Compares the floats exactly, without a tolerance.
    constexpr bool operator==(const MySize&) const = default;

    // "(width, height)" with the floats' shortest round-trip text ("1.5", "2").
    std::string ToString() const;
};
