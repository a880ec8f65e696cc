#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace tabulor {

namespace sort_detail {

// One range of the list sort: a partition around the middle entry, then the two parts. The
// parts are disjoint, so sorting the smaller by recursion and the larger in the loop leaves
// the same arrangement as any other order and keeps the stack depth logarithmic.
template <typename T, typename Compare>
void SortRange(T* items, std::ptrdiff_t left, std::ptrdiff_t right, Compare& compare) {
  while (left < right) {
    std::ptrdiff_t i = left;
    std::ptrdiff_t j = right;
    T pivot = items[left + (right - left) / 2];  // the entry itself, not its position
    do {
      while (compare(items[i], pivot) < 0) ++i;
      while (compare(items[j], pivot) > 0) --j;
      if (i <= j) {
        std::swap(items[i], items[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    // Left part: left..j; right part: i..right.
    if (j - left < right - i) {
      if (left < j) SortRange(items, left, j, compare);
      left = i;
    } else {
      if (i < right) SortRange(items, i, right, compare);
      right = j;
    }
  }
}

}  // namespace sort_detail

/// Sorts the list in place by the ordering function, which gives a negative, zero or positive
/// result. Entries that compare as equal end where the partitioning leaves them.
template <typename T, typename Compare>
void SortList(std::vector<T>& list, Compare compare) {
  if (list.empty()) return;
  sort_detail::SortRange(list.data(), 0, static_cast<std::ptrdiff_t>(list.size()) - 1, compare);
}

}  // namespace tabulor
