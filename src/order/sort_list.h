// The list sort, exchange for exchange as the plain build makes it.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace tabulor::order {

namespace sort_detail {

// The partition's two scans one step at a time, from i and j, exchanging where both stop,
// until they have crossed.
template <typename T, typename Compare>
[[gnu::always_inline]] inline void ScanStepByStep(T* items, std::ptrdiff_t& i, std::ptrdiff_t& j,
                                                  const T& pivot, Compare& compare) {
  while (i <= j) {
    while (compare(items[i], pivot) < 0) ++i;
    while (compare(items[j], pivot) > 0) --j;
    if (i <= j) {
      std::swap(items[i], items[j]);
      ++i;
      --j;
    }
  }
}

// The partition's two scans, a block at a time, while the part between them still holds two
// blocks. In each block it notes, without a branch per comparison, the entries where the left
// scan (at an entry not before the pivot) and the right scan (at an entry not after it) would
// stop, and exchanges them pair by pair, as the scans would. It leaves i and j where the scans
// would stand, so the plain loop finishes with the very same exchanges.
//
// It is kept inline in the partition loop, whose scans it is; as a call of its own it costs the
// sort a tenth of its time, and the compiler leaves it out of line once the loop has grown.
template <std::size_t kBlock, typename T, typename Compare>
[[gnu::always_inline]] inline void ScanInBlocks(T* items, std::ptrdiff_t& i, std::ptrdiff_t& j,
                                                const T& pivot, Compare& compare) {
  constexpr auto kScanBlock = static_cast<std::ptrdiff_t>(kBlock);
  unsigned char left_stops[kBlock];
  unsigned char right_stops[kBlock];
  while (j - i + 1 >= 2 * kScanBlock) {
    int left_count = 0;
    int right_count = 0;
    for (int k = 0; k < kScanBlock; ++k) {
      left_stops[left_count] = static_cast<unsigned char>(k);
      left_count += compare(items[i + k], pivot) >= 0 ? 1 : 0;
    }
    for (int k = 0; k < kScanBlock; ++k) {
      right_stops[right_count] = static_cast<unsigned char>(k);
      right_count += compare(items[j - k], pivot) <= 0 ? 1 : 0;
    }
    int pairs = left_count < right_count ? left_count : right_count;
    for (int p = 0; p < pairs; ++p) std::swap(items[i + left_stops[p]], items[j - right_stops[p]]);
    // A scan with a stop left over waits there; one without has passed its whole block.
    std::ptrdiff_t next_i = left_count > pairs ? i + left_stops[pairs] : i + kScanBlock;
    std::ptrdiff_t next_j = right_count > pairs ? j - right_stops[pairs] : j - kScanBlock;
    i = next_i;
    j = next_j;
  }
}

inline constexpr std::ptrdiff_t kSmallRange = 32;

/// Passes that split their ranges anywhere near evenly scan two to four times the length of the
/// range they start from in all; scanning this many times that length means that the pivots
/// keep splitting off only a few entries.
inline constexpr std::ptrdiff_t kScanBudget = 8;

// One range of the list sort: a partition around the middle entry, then the two parts. The
// parts are disjoint, so sorting the smaller by recursion and the larger in the loop leaves
// the same arrangement as any other order and keeps the stack depth logarithmic.
// A short range that sort_small declines is not offered again in its parts, which would most
// likely be declined for the same reason. What remains of a range whose passes have scanned
// past the budget is offered to sort_hard.
template <typename T, typename Compare, typename SortSmall, typename SortHard>
void SortRange(T* items, std::ptrdiff_t left, std::ptrdiff_t right, Compare& compare,
               SortSmall& sort_small, SortHard& sort_hard, bool offer_small = true) {
  const std::ptrdiff_t budget = kScanBudget * (right - left + 1);
  std::ptrdiff_t scanned = 0;
  while (left < right) {
    if (offer_small && right - left < kSmallRange) {
      if (sort_small(items + left, right - left + 1)) return;
      offer_small = false;
    }
    scanned += right - left + 1;
    if (scanned > budget && sort_hard(items + left, right - left + 1)) return;
    std::ptrdiff_t i = left;
    std::ptrdiff_t j = right;
    T pivot = items[left + (right - left) / 2];  // the entry itself, not its position
    // Long blocks while the part is large, then short ones.
    ScanInBlocks<64>(items, i, j, pivot, compare);
    ScanInBlocks<16>(items, i, j, pivot, compare);
    // The scans have crossed only when both ended their last blocks with nothing between.
    ScanStepByStep(items, i, j, pivot, compare);
    // Left part: left..j; right part: i..right.
    if (j - left < right - i) {
      if (left < j) SortRange(items, left, j, compare, sort_small, sort_hard, offer_small);
      left = i;
    } else {
      if (i < right) SortRange(items, i, right, compare, sort_small, sort_hard, offer_small);
      right = j;
    }
  }
}

// The partition as it is defined, one scan step at a time.
template <typename T, typename Compare>
void SortRangeStepByStep(T* items, std::ptrdiff_t left, std::ptrdiff_t right, Compare& compare) {
  while (left < right) {
    std::ptrdiff_t i = left;
    std::ptrdiff_t j = right;
    T pivot = items[left + (right - left) / 2];  // the entry itself, not its position
    ScanStepByStep(items, i, j, pivot, compare);
    if (j - left < right - i) {
      if (left < j) SortRangeStepByStep(items, left, j, compare);
      left = i;
    } else {
      if (i < right) SortRangeStepByStep(items, i, right, compare);
      right = j;
    }
  }
}

}  // namespace sort_detail

/// Sorts the list in place by the ordering function, which gives a negative, zero or positive
/// result. Entries that compare as equal end where the partitioning leaves them. This is the
/// list sort as it is defined, one scan step at a time, with the smaller part sorted first by
/// recursion and the larger one in the loop, which leaves the same arrangement as any other
/// order of the parts and keeps the stack depth logarithmic. The overloads below give the very
/// same arrangement faster; the plain build and the tests compare them with this one.
template <typename T, typename Compare>
void SortList(std::vector<T>& list, Compare compare) {
  if (list.empty()) return;
  std::ptrdiff_t left = 0;
  std::ptrdiff_t right = static_cast<std::ptrdiff_t>(list.size()) - 1;
  sort_detail::SortRangeStepByStep(list.data(), left, right, compare);
}

/// The same arrangement, with the scans made a block at a time, where each range of fewer than
/// kSmallRange entries is first offered to `sort_small(first, count)`. It may sort the range by
/// other means and return true only where the result is the one the list sort would leave: when no
/// two of its entries compare as equal and the ordering is a total one on them, say, so that only
/// one arrangement is sorted.
template <typename T, typename Compare, typename SortSmall>
void SortList(std::vector<T>& list, Compare compare, SortSmall sort_small) {
  SortList(list, compare, sort_small, [](T*, std::ptrdiff_t) { return false; });
}

/// The same, where what remains of a range whose passes keep splitting off only a few entries
/// is offered to `sort_hard(first, count)`, which may sort it by other means and return true,
/// where the result is the one the list sort would leave.
template <typename T, typename Compare, typename SortSmall, typename SortHard>
void SortList(std::vector<T>& list, Compare compare, SortSmall sort_small, SortHard sort_hard) {
  if (list.empty()) return;
  sort_detail::SortRange(list.data(), 0, static_cast<std::ptrdiff_t>(list.size()) - 1, compare,
                         sort_small, sort_hard);
}

}  // namespace tabulor::order
