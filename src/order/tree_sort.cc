#include "order/tree_sort.h"

#include "order/scan_tree.h"
#include "order/sort_list.h"

// The partition sort of a range whose pivots keep splitting it badly, with the same exchanges.
//
// Why the exchanges are the same. Each pass takes the same pivot, the entry in the middle of
// its range, and runs the same steps: the left scan moves on while the entry comes before the
// pivot, the right one while it comes after, the two stops are exchanged, and so on until the
// scans cross; then the same two parts follow. Only the way a scan finds its next stop differs.
// TScanTree's test of an entry against the pivot has the sign of the keys' ordering, and its
// test of a node holds exactly when every entry below comes before the pivot (or after it), so
// a scan passes over a node only where the plain scan would pass over every entry in it, and
// stops at the very entry where the plain one stops. A stop exists inside the range (the pivot
// stops both scans, and so does every entry exchanged in the pass), so the tree is only asked
// about the positions from the scan's start to that stop, all inside the range: the tree need
// only be up to date over the range being sorted. Passes with plain scans keep it so by a
// Refresh of the range before they hand over to the tree; ranges finished by sort_short are
// never looked at again.
//
// Why the bound holds. A pass exchanges at most one entry more than the smaller of the two
// parts it leaves holds: every entry exchanged into the left part but the last stops the right
// scan, which therefore ends to its right, and the same on the other side. An entry lies in the
// smaller part at most log2 n times, since that part is at most half its range, so all passes
// make O(n log n) exchanges; there are fewer than n passes, since each leaves parts shorter than
// its range. A scan with the tree costs two blocks of entries and two walks along the tree's
// height; an exchange with the tree costs two blocks and two walks. So the passes with the tree
// take O(n log n (log n + block)) steps. Plain passes are allowed a budget of kScanBudget times
// the length of the range they start on, and start on a range either where the recursion sorts
// a smaller part, or after a pass with the tree split its range evenly enough that its smaller
// part holds a 1/kEven of it; either way the budget is paid for by a smaller part, O(n log n) in
// all, and so is the Refresh it ends with. Short ranges cost O(kSmallRange^2) each, and they do
// not overlap. The recursion takes the smaller part, as the plain sort does, so its depth stays
// below log2 n.

namespace tabulor::order {
namespace {

constexpr std::ptrdiff_t kEven = 8;

void PlainPass(TScanTree& tree, std::ptrdiff_t& i, std::ptrdiff_t& j, const TScanPivot& pivot) {
  while (i <= j) {
    while (tree.ComesBefore(i, pivot)) ++i;
    while (tree.ComesAfter(j, pivot)) --j;
    if (i <= j) {
      tree.ExchangeLeavingTree(i, j);
      ++i;
      --j;
    }
  }
}

void TreePass(TScanTree& tree, std::ptrdiff_t& i, std::ptrdiff_t& j, const TScanPivot& pivot) {
  while (i <= j) {
    i = tree.NextStop(i, pivot);
    j = tree.PrevStop(j, pivot);
    if (i <= j) {
      tree.Exchange(i, j);
      ++i;
      --j;
    }
  }
}

void SortRange(TScanTree& tree, TSortKey* items, std::ptrdiff_t left, std::ptrdiff_t right,
               const ShortRangeSort& sort_short, bool by_tree) {
  std::ptrdiff_t budget = sort_detail::kScanBudget * (right - left + 1);
  std::ptrdiff_t scanned = 0;
  while (left < right) {
    std::ptrdiff_t length = right - left + 1;
    if (right - left < sort_detail::kSmallRange) {
      sort_short(items + left, length);
      return;
    }
    if (!by_tree) {
      scanned += length;
      if (scanned > budget) {
        tree.Refresh(left, right);
        by_tree = true;
      }
    }
    TScanPivot pivot = tree.PivotAt(left + (right - left) / 2);
    std::ptrdiff_t i = left;
    std::ptrdiff_t j = right;
    if (by_tree) {
      TreePass(tree, i, j, pivot);
    } else {
      PlainPass(tree, i, j, pivot);
    }
    // Left part: left..j; right part: i..right.
    std::ptrdiff_t smaller = std::min(j - left, right - i) + 1;
    if (by_tree && smaller * kEven >= length) {
      by_tree = false;
      scanned = 0;
      budget = sort_detail::kScanBudget * (length - smaller);
    }
    if (j - left < right - i) {
      if (left < j) SortRange(tree, items, left, j, sort_short, false);
      left = i;
    } else {
      if (i < right) SortRange(tree, items, i, right, sort_short, false);
      right = j;
    }
  }
}

}  // namespace

bool SortByScanTree(TSortKey* items, std::size_t count, const source::TEntryList& list,
                    const ShortRangeSort& sort_short, std::uint64_t& steps) {
  TScanTree tree(items, count, list);
  if (!tree.built()) return false;
  SortRange(tree, items, 0, static_cast<std::ptrdiff_t>(count) - 1, sort_short, true);
  steps += tree.steps();
  return true;
}

}  // namespace tabulor::order
