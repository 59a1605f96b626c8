// Shuffling, swapping and an in-place integer sort.
#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "platform/Random.h"

namespace MyUtilities {

// Exchanges the list's items at indices a and b.
template <class T>
void Swap(std::vector<T>& list, int a, int b) {
    using std::swap;
    swap(list[static_cast<std::size_t>(a)], list[static_cast<std::size_t>(b)]);
}

// Exchanges two values; the same variable twice stays unchanged.
template <class T>
void Swap(T& a, T& b) {
    if (&a == &b) return;
    T tmp = std::move(a);
    a = std::move(b);
    b = std::move(tmp);
}

// Shuffles in place and returns the same list: for i = 0, 2, 4, ... below
// the count, item i is exchanged with the item at a uniformly drawn index of
// the whole list (one draw per even position, in increasing order).
template <class T>
std::span<T> Shuffle(std::span<T> items, platform::Random& random = platform::Random::Default()) {
    const int n = static_cast<int>(items.size());
    for (int i = 0; i < n; i += 2) {
        const int j = random.Range(0, n);
        if (i != j) {
            using std::swap;
            swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
        }
    }
    return items;
}

template <class T>
std::vector<T>& Shuffle(std::vector<T>& list, platform::Random& random = platform::Random::Default()) {
    Shuffle(std::span<T>(list), random);
    return list;
}

// Sorts the inclusive index range start..end ascending in place (nothing when
// start > end). The whole array when no range is given.
void Quicksort(std::span<int> numbers, int start, int end);
void Quicksort(std::span<int> numbers);

}  // namespace MyUtilities
