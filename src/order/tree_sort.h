// A short range of keys sorted as the list sort sorts it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "order/keyed_sort.h"
#include "source/entry.h"

namespace tabulor::order {

/// Sorts a short range of keys as the list sort does: `first` and the number of keys.
using ShortRangeSort = std::function<void(TSortKey* first, std::ptrdiff_t count)>;

/// Sorts `count` keys from `items` with the very exchanges of the list sort on the keys'
/// ordering, in O(n log^2 n) steps whatever their order; ranges of up to kSmallRange + 1 keys
/// go to `sort_short`. `list` gives the texts of long codes. Returns false, having changed
/// nothing, where the range holds too many long codes to number. The tree's steps are added to
/// `steps`.
bool SortByScanTree(TSortKey* items, std::size_t count, const source::TEntryList& list,
                    const ShortRangeSort& sort_short, std::uint64_t& steps);

}  // namespace tabulor::order
