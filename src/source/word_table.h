// The distinct words of the source table, interned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "freq/frequency_list.h"
#include "runtime/prefetch.h"
#include "runtime/prefix_sort.h"
#include "runtime/short_text.h"
#include "runtime/stored_text.h"
#include "runtime/text_arena.h"

namespace tabulor::source {

/// One word of the source table and what all its entries share: the word converted to the
/// locale's character set once, and its frequency, looked up once.
struct TWord {
  runtime::WideText Chars;
  runtime::WordNarrowText NarrowChars;
  std::int32_t Freq = 0;
};

/// The words of the source table with their texts. Intern keeps each distinct word once; Add
/// keeps a word without looking for it.
class TWordTable {
 public:
  /// The hash by which a word is found.
  static std::uint32_t HashOf(std::u16string_view word);
  /// The index of `word`; a new word is stored and converted first.
  std::uint32_t Intern(std::u16string_view word) { return Intern(word, HashOf(word)); }
  /// The same, for a word whose hash is known.
  std::uint32_t Intern(std::u16string_view word, std::uint32_t hash);
  /// Stores and converts `word` under a new index, whether or not it is kept already.
  std::uint32_t Add(std::u16string_view word);
  /// Asks the processor to fetch the slot where Intern will look for a word of this hash.
  void PrefetchSlot(std::uint32_t hash) const;

  std::size_t size() const { return words_.size(); }
  std::u16string_view Wide(std::uint32_t index) const {
    return words_[index].Chars.view(wide_texts_);
  }
  /// The word in the locale's character set.
  std::string_view Narrow(std::uint32_t index) const {
    return words_[index].NarrowChars.view(narrow_texts_);
  }
  const runtime::WordNarrowText& NarrowRecord(std::uint32_t index) const {
    return words_[index].NarrowChars;
  }
  std::int32_t Freq(std::uint32_t index) const { return words_[index].Freq; }
  /// The arena of the narrow texts too long to be kept in their records.
  const runtime::TTextArena<char>& NarrowTexts() const { return narrow_texts_; }
  /// Asks the processor to fetch a word's record ahead of its use.
  void PrefetchRecord(std::uint32_t index) const { runtime::PrefetchMemory(&words_[index]); }
  /// Asks the processor to fetch a word's text, wide or narrow; its record should be fetched
  /// by now.
  void PrefetchText(std::uint32_t index, bool narrow) const {
    if (narrow) {
      words_[index].NarrowChars.Prefetch(narrow_texts_);
    } else {
      words_[index].Chars.Prefetch(wide_texts_);
    }
  }

  /// Looks up every word's frequency in `frequencies`. The words are taken in the order of
  /// their folded prefixes, about the byte order of the frequency list, so that consecutive
  /// look-ups walk the same part of it.
  void LookUpFrequencies(const freq::TFrequencyList& frequencies);
  /// The words by their converted texts' folded prefixes (BigEndianPrefix with `fold`).
  std::vector<runtime::TPrefixed> FoldedPrefixOrder() const;
  /// The same, as the look-ups left it where they were made (which saves sorting again), and
  /// made anew otherwise; the table keeps it no longer.
  std::vector<runtime::TPrefixed> TakeFoldedPrefixOrder();

  /// Makes room for about `words` words, so that the index need not grow on the way.
  void Reserve(std::size_t words);
  /// Frees the index used to find words again, until Intern is called next.
  void ReleaseIndex();
  /// Forgets every word; the first blocks of the texts are kept for a next run.
  void Clear();

 private:
  // Open addressing. A slot holds a word's first four units and its length up to four, so
  // that words of up to four units, the most, are recognised without a look at their text.
  struct TSlot {
    std::uint64_t head = 0;              ///< the first four units, packed
    std::uint32_t index_and_length = 0;  ///< the word's index + 1 below, the length on top
    std::uint32_t hash = 0;
  };
  static constexpr unsigned kIndexBits = 29;
  static TSlot MakeSlot(std::u16string_view word, std::uint32_t index, std::uint32_t hash);

  void Grow();
  /// The number of index bits that holds `words` words below the highest load.
  static unsigned BitsFor(std::size_t words);
  std::size_t SlotOf(std::uint32_t hash) const;
  void Place(const TSlot& slot);
  /// Rebuilds a released index.
  void Reindex();
  /// Stores a word that is not kept yet and gives its index.
  std::uint32_t Store(std::u16string_view word);

  std::vector<TWord> words_;
  std::vector<TSlot> slots_;
  unsigned slot_bits_ = 0;
  runtime::TTextArena<char16_t> wide_texts_;
  runtime::TTextArena<char> narrow_texts_;
  std::vector<runtime::TPrefixed> folded_order_;  // as LookUpFrequencies left it, until taken
};

/// A word of a TWordTable, named by its index.
struct TWordRef {
  std::uint32_t index = 0;
};

}  // namespace tabulor::source
