// Entries: one word with one of its key sequences, and the entry list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/short_text.h"
#include "runtime/stored_text.h"
#include "runtime/text_arena.h"
#include "source/word_table.h"

namespace tabulor::source {

/// The text kept for some entries of a line: a tail of the line's key sequences. The line's
/// converted key part is stored once and each entry names where its tail starts, so a line of
/// many keys takes memory in proportion to its length.
struct TElementText {
  std::uint32_t index = 0;  ///< place in the list's TElementTexts + 1; 0 for the empty text
};

/// Where the tails of TElementText lie.
class TElementTexts {
 public:
  /// The tail of `line_keys` from byte `offset` on.
  TElementText Add(runtime::NarrowText line_keys, std::size_t offset);
  /// The tail's text; `arena` keeps the lines' key parts.
  std::string_view View(TElementText text, const runtime::TTextArena<char>& arena) const;
  void Clear() { tails_ = std::vector<TTail>(); }

 private:
  struct TTail {
    runtime::NarrowText line_keys;
    std::uint32_t offset;
  };
  std::vector<TTail> tails_;
};

/// One entry: a word with one of its key sequences. Its texts are kept by the list that holds
/// it, which gives them out (TEntryList::Code, Word, NarrowWord, ElementText).
struct TCChar {
  TWordRef Chars;                 ///< the word or phrase, stored once for all its entries
  std::uint8_t CharCount = 0;     ///< length of Chars in units, capped at 4
  runtime::ShortNarrowText Code;  ///< the key sequence, in the locale's character set
  TElementText ElementText;       ///< kept only for one-unit words while MaxElement is 2
  std::int32_t Freq = 0;          ///< the word's value in the frequency list, or 0
};

/// The entries of the source table with everything they name: the word table and the texts of
/// long key sequences and element tails. The records are kept in blocks, numbered in the order
/// in which they were added; the list's order is a sequence of those numbers, which the sort
/// rearranges.
class TEntryList {
 public:
  /// Appends an entry with every field at its default and returns it, to be filled in place.
  TCChar& Append() {
    if (count_ % kBlockSize == 0 || !order_.empty()) return AppendSlowly();
    return *std::construct_at(Added(count_++));
  }
  std::size_t Count() const { return count_; }

  // Two ways to an entry: by its number, the order in which entries were added (file order),
  // and by its position in the list's order, which the sort rearranges. Until the list is
  // sorted the two are the same.

  /// The entry at `position` in the list's order; a position outside the list is the
  /// list-index failure.
  const TCChar& At(std::size_t position) const;
  /// The entry at `position` in the list's order, which must lie inside the list.
  const TCChar& Listed(std::size_t position) const { return *Added(NumberAt(position)); }
  /// The number of the entry at `position` in the list's order.
  std::size_t NumberAt(std::size_t position) const {
    return order_.empty() ? position : order_[position];
  }
  /// The record of the entry added `number`-th (from 0), wherever the list's order puts it.
  TCChar* Added(std::size_t number) const {
    return blocks_[number / kBlockSize].get() + number % kBlockSize;
  }
  /// The numbers of the entries in list order, for sorting.
  std::vector<std::uint32_t>& Order();

  std::string_view Code(const TCChar& entry) const { return entry.Code.view(texts_); }
  std::u16string_view Word(const TCChar& entry) const { return words_.Wide(entry.Chars.index); }
  /// The entry's word in the locale's character set.
  std::string_view NarrowWord(const TCChar& entry) const {
    return words_.Narrow(entry.Chars.index);
  }
  std::string_view ElementText(const TCChar& entry) const {
    return tails_.View(entry.ElementText, texts_);
  }

  TWordTable& Words() { return words_; }
  const TWordTable& Words() const { return words_; }
  /// Where long key sequences and the lines' key parts are kept.
  runtime::TTextArena<char>& Texts() { return texts_; }
  const runtime::TTextArena<char>& Texts() const { return texts_; }
  TElementTexts& ElementTexts() { return tails_; }

  /// Disposes of every entry and of everything they name. The first block of entries and of
  /// each text store is kept for a next run (the tests and the fuzzers make many), which then
  /// needs no fresh memory for a small table.
  void Clear();

 private:
  /// Append where a new block is due or the list has an order of its own.
  TCChar& AppendSlowly();

  static constexpr std::size_t kBlockSize = 16 * 1024;
  // A block is room for kBlockSize records, each made as it is appended: a small table touches
  // only the records it uses, not the whole block.
  struct TBlockRelease {
    void operator()(TCChar* records) const {
      std::allocator<TCChar>().deallocate(records, kBlockSize);
    }
  };
  static_assert(std::is_trivially_destructible_v<TCChar>, "records are never destroyed one by one");
  std::vector<std::unique_ptr<TCChar, TBlockRelease>> blocks_;
  std::size_t count_ = 0;
  // Empty while the list is in the order of addition, which then needs no table.
  std::vector<std::uint32_t> order_;
  TWordTable words_;
  runtime::TTextArena<char> texts_;
  TElementTexts tails_;
};

extern TEntryList EntryList;

}  // namespace tabulor::source
