// A joining path as a small value: the first tile's cell, zero to two corner
// cells, the second tile's cell. Empty when no path exists.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>

#include "foundation/MyPoint.h"

class ConnectPath {
public:
    static constexpr int CAPACITY = 4;

    constexpr ConnectPath() = default;
    constexpr ConnectPath(std::initializer_list<MyPoint> points) {
        for (const MyPoint& p : points) {
            if (count_ < CAPACITY) points_[static_cast<std::size_t>(count_++)] = p;
        }
    }

    constexpr bool IsEmpty() const { return count_ == 0; }
    constexpr int Count() const { return count_; }
    constexpr std::size_t size() const { return static_cast<std::size_t>(count_); }
    constexpr const MyPoint& operator[](int i) const { return points_[static_cast<std::size_t>(i)]; }
    constexpr const MyPoint* begin() const { return points_.data(); }
    constexpr const MyPoint* end() const { return points_.data() + count_; }
    constexpr const MyPoint& Front() const { return points_[0]; }
    constexpr const MyPoint& Back() const { return points_[static_cast<std::size_t>(count_ - 1)]; }
    // Corners of the path: Count() - 2 for a path, 0 for none.
    constexpr int NumTurn() const { return count_ >= 2 ? count_ - 2 : 0; }

    constexpr bool operator==(const ConnectPath& other) const {
        if (count_ != other.count_) return false;
        for (int i = 0; i < count_; ++i) {
            if (!(points_[static_cast<std::size_t>(i)] == other.points_[static_cast<std::size_t>(i)])) return false;
        }
        return true;
    }

    std::string ToString() const;

private:
    std::array<MyPoint, CAPACITY> points_{};
    int count_ = 0;
};
