#include "foundation/MyUtilitiesCollection.h"

#include <algorithm>

namespace MyUtilities {

void Quicksort(std::span<int> numbers, int start, int end) {
    if (start < 0) start = 0;
    if (end >= static_cast<int>(numbers.size())) end = static_cast<int>(numbers.size()) - 1;
    if (start > end) return;
    // The standard library's introspective sort: the same ascending result in
    // n log n steps at most and a bounded depth, whatever the order of the
    // input (a first-element pivot went n calls deep on a descending array).
    std::sort(numbers.begin() + start, numbers.begin() + end + 1);
}

void Quicksort(std::span<int> numbers) { Quicksort(numbers, 0, static_cast<int>(numbers.size()) - 1); }

}  // namespace MyUtilities
