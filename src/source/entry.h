#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/text_pool.h"

namespace tabulor {

/// One entry: a word with one of its key sequences.
struct TCChar {
  WideText Chars;               ///< the word or phrase
  std::uint8_t CharCount = 0;   ///< length of Chars in units, capped at 4
  NarrowText Code;              ///< the key sequence, in the locale's character set
  NarrowText ElementText;       ///< kept only for one-unit words while MaxElement is 2
  std::int32_t Freq = 0;        ///< the word's value in the frequency list, or 0
  std::uint32_t Word = 0;       ///< the word's place in WordTable
};

/// The entries of the source table: records kept in blocks (their addresses never change) and
/// the list of pointers to them that the sort rearranges.
class TEntryList {
 public:
  /// Appends a copy of `entry` and returns the stored record.
  TCChar& Add(const TCChar& entry);
  std::size_t Count() const { return items_.size(); }
  /// The entry at `position`; a position outside the list is the list-index failure.
  const TCChar& At(std::size_t position) const;
  std::vector<TCChar*>& Items() { return items_; }
  /// The record of the entry added `number`-th (from 0), wherever the sort has put it.
  TCChar* Record(std::size_t number) const {
    return &blocks_[number / kBlockSize][number % kBlockSize];
  }
  const std::vector<TCChar*>& Items() const { return items_; }
  /// Disposes of every entry.
  void Clear();

 private:
  static constexpr std::size_t kBlockSize = 16 * 1024;
  std::vector<std::unique_ptr<TCChar[]>> blocks_;
  std::size_t used_in_block_ = kBlockSize;
  std::vector<TCChar*> items_;
};

extern TEntryList EntryList;

}  // namespace tabulor
