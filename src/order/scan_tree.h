// The scan tree that replays the list sort's comparisons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "order/keyed_sort.h"
#include "source/entry.h"

namespace tabulor::order {

/// The pivot of a pass, as the scan tree compares entries with it.
struct TScanPivot {
  std::uint64_t code = 0;   ///< the exact code's number
  std::uint64_t group = 0;  ///< its group of codes that fold alike, then the code reversed
  std::uint32_t word = 0;   ///< the word's folded rank
};

/// A range tree over the positions of a range of sort keys, which finds the next entry where a
/// partition's scan stops without looking at the entries it passes. Each entry is numbered by
/// three things: its exact code, the group of codes that fold alike, and its word. An entry
/// comes before the pivot when its group comes first, or when it has the pivot's very code and
/// a lower word: the sign of the keys' ordering. Every node keeps the largest and smallest
/// (code, word) and (group, code reversed) below it; those say exactly whether every entry
/// below comes before the pivot, or every one after it, so a scan passes over whole nodes.
class TScanTree {
 public:
  /// Numbers the `count` keys from `items`; `list` gives the texts of codes longer than a key
  /// holds, which are numbered by sorting them.
  TScanTree(TSortKey* items, std::size_t count, const source::TEntryList& list);
  /// False where the range holds too many long codes to number; the tree is then unusable.
  bool built() const { return built_; }

  TScanPivot PivotAt(std::ptrdiff_t position) const;
  bool ComesBefore(std::ptrdiff_t position, const TScanPivot& pivot) const;
  bool ComesAfter(std::ptrdiff_t position, const TScanPivot& pivot) const;
  /// The first position from `i` on whose entry does not come before the pivot. Such a
  /// position must exist, and the tree must be up to date from `i` to it.
  std::ptrdiff_t NextStop(std::ptrdiff_t i, const TScanPivot& pivot) const;
  /// The last position up to `j` whose entry does not come after the pivot; the same holds.
  std::ptrdiff_t PrevStop(std::ptrdiff_t j, const TScanPivot& pivot) const;
  /// Exchanges two entries and brings the tree up to date over both.
  void Exchange(std::ptrdiff_t i, std::ptrdiff_t j);
  /// Exchanges two entries and leaves the tree as it was, until Refresh.
  void ExchangeLeavingTree(std::ptrdiff_t i, std::ptrdiff_t j);
  /// Brings the tree up to date over the positions from `left` to `right`.
  void Refresh(std::ptrdiff_t left, std::ptrdiff_t right);
  /// The entries and nodes looked at so far, for measuring the work.
  std::uint64_t steps() const { return steps_; }

 private:
  struct TNode {
    std::uint64_t max_code = 0;
    std::uint64_t min_code = ~std::uint64_t{0};
    std::uint64_t max_group = 0;
    std::uint64_t min_group = ~std::uint64_t{0};
    std::uint32_t max_word = 0;  // of the entries with max_code
    std::uint32_t min_word = ~std::uint32_t{0};
    bool operator==(const TNode&) const = default;
  };

  TNode Merge(const TNode& a, const TNode& b) const;
  bool AllBefore(const TNode& node, const TScanPivot& pivot) const;
  bool AllAfter(const TNode& node, const TScanPivot& pivot) const;
  TNode LeafOf(std::size_t block) const;
  void RefreshBlock(std::size_t block);
  bool NumberLongCodes(const source::TEntryList& list);

  TSortKey* items_;
  std::size_t count_;
  std::vector<std::uint64_t> codes_;  // each position's exact code number
  std::vector<TNode> nodes_;          // node v has children 2v and 2v + 1; leaves from leaves_
  std::size_t leaves_ = 1;
  bool built_ = true;
  mutable std::uint64_t steps_ = 0;
};

}  // namespace tabulor::order
