#include "foundation/MyUtilitiesCollection.h"

namespace MyUtilities {

void Quicksort(std::span<int> numbers, int start, int end) {
    if (start < 0) start = 0;
    if (end >= static_cast<int>(numbers.size())) end = static_cast<int>(numbers.size()) - 1;
    while (start <= end) {
        const int p = numbers[static_cast<std::size_t>(start)];
        int i = start;
        int j = end;
        while (i < j) {
            while (i < j && numbers[static_cast<std::size_t>(j)] >= p) --j;
            numbers[static_cast<std::size_t>(i)] = numbers[static_cast<std::size_t>(j)];
            while (i < j && numbers[static_cast<std::size_t>(i)] <= p) ++i;
            numbers[static_cast<std::size_t>(j)] = numbers[static_cast<std::size_t>(i)];
        }
        numbers[static_cast<std::size_t>(i)] = p;
        Quicksort(numbers, start, i - 1);
        start = i + 1;
    }
}

void Quicksort(std::span<int> numbers) { Quicksort(numbers, 0, static_cast<int>(numbers.size()) - 1); }

}  // namespace MyUtilities
