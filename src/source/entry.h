#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/prefetch.h"
#include "runtime/short_text.h"
#include "runtime/text_pool.h"
#include "source/word_table.h"

namespace tabulor {

/// The text kept for some entries of a line: a tail of the line's key sequences. The line's
/// converted key part is stored once and each entry names where its tail starts, so a line of
/// many keys takes memory in proportion to its length.
struct TElementText {
  std::uint32_t index = 0;  ///< place in ElementTexts + 1; 0 for the empty text

  std::string_view view() const;
};

/// Where the tails of TElementText lie.
class TElementTexts {
 public:
  /// The tail of `line_keys` from byte `offset` on.
  TElementText Add(NarrowText line_keys, std::size_t offset);
  std::string_view View(std::uint32_t index) const;
  void Clear() { tails_ = std::vector<Tail>(); }

 private:
  struct Tail {
    NarrowText line_keys;
    std::uint32_t offset;
  };
  std::vector<Tail> tails_;
};

extern TElementTexts ElementTexts;

inline std::string_view TElementText::view() const { return ElementTexts.View(index); }

/// One entry: a word with one of its key sequences.
struct TCChar {
  TWordRef Chars;              ///< the word or phrase, stored once for all its entries
  std::uint8_t CharCount = 0;  ///< length of Chars in units, capped at 4
  ShortNarrowText Code;        ///< the key sequence, in the locale's character set
  TElementText ElementText;    ///< kept only for one-unit words while MaxElement is 2
  std::int32_t Freq = 0;       ///< the word's value in the frequency list, or 0
};

/// The entries of the source table. The records are kept in blocks, numbered in the order in
/// which they were added; the list's order is a sequence of those numbers, which the sort
/// rearranges.
class TEntryList {
 public:
  /// Appends a copy of `entry` and returns the stored record.
  TCChar& Add(const TCChar& entry) { return Append() = entry; }
  /// Appends an entry with every field at its default and returns it, to be filled in place.
  TCChar& Append() {
    if (count_ % kBlockSize == 0 || !order_.empty()) return AppendSlowly();
    return *Record(count_++);
  }
  std::size_t Count() const { return count_; }
  /// The entry at `position`; a position outside the list is the list-index failure.
  const TCChar& At(std::size_t position) const;
  /// The entry at `position`, which must lie inside the list.
  const TCChar& operator[](std::size_t position) const {
    return *Record(order_.empty() ? position : order_[position]);
  }
  /// Asks the processor to fetch the entry at `position` ahead of its use.
  void Prefetch(std::size_t position) const { PrefetchMemory(&(*this)[position]); }
  /// The record of the entry added `number`-th (from 0), wherever the list's order puts it.
  TCChar* Record(std::size_t number) const {
    return &blocks_[number / kBlockSize][number % kBlockSize];
  }
  /// The numbers of the entries in list order, for sorting.
  std::vector<std::uint32_t>& Order();
  /// Disposes of every entry.
  void Clear();

 private:
  /// Append where a new block is due or the list has an order of its own.
  TCChar& AppendSlowly();

  static constexpr std::size_t kBlockSize = 16 * 1024;
  std::vector<std::unique_ptr<TCChar[]>> blocks_;
  std::size_t count_ = 0;
  // Empty while the list is in the order of addition, which then needs no table.
  std::vector<std::uint32_t> order_;
};

extern TEntryList EntryList;

}  // namespace tabulor
