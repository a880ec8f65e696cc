#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/prefetch.h"
#include "runtime/short_text.h"
#include "runtime/text_pool.h"

namespace tabulor {

/// One distinct word of the source table and what all its entries share: the word converted to
/// the locale's character set once, and its frequency, looked up once.
struct TWord {
  WideText Chars;
  WordNarrowText NarrowChars;
  std::int32_t Freq = 0;
};

/// The distinct words of the source table, each stored once.
class TWordTable {
 public:
  /// The hash by which a word is found.
  static std::uint32_t HashOf(std::u16string_view word);
  /// The index of `word`; a new word is stored and converted first.
  std::uint32_t Intern(std::u16string_view word) { return Intern(word, HashOf(word)); }
  /// The same, for a word whose hash is known.
  std::uint32_t Intern(std::u16string_view word, std::uint32_t hash);
  /// Asks the processor to fetch the slot where Intern will look for a word of this hash.
  void PrefetchSlot(std::uint32_t hash) const;
  const TWord& operator[](std::uint32_t index) const { return words_[index]; }
  void Prefetch(std::uint32_t index) const { PrefetchMemory(&words_[index]); }
  /// Looks up every word's frequency. The words are taken in their folded order, close to the
  /// byte order of the frequency list, so that consecutive look-ups walk the same part of it.
  void LookUpFrequencies();
  /// Each word's rank in the order of CompareNoCase on the converted words: equal ranks
  /// exactly for words that CompareNoCase finds equal.
  const std::vector<std::uint32_t>& FoldedRanks();
  std::size_t size() const { return words_.size(); }
  /// Makes room for about `words` words, so that the index need not grow on the way.
  void Reserve(std::size_t words);
  /// Frees the index used to find words again, until Intern is called next.
  void ReleaseIndex();
  /// Frees the ranks once the sort has taken them.
  void ReleaseRanks();
  void Clear();

 private:
  // Open addressing. A slot holds a word's first four units and its length up to four, so
  // that words of up to four units, the most, are recognised without a look at their text.
  struct Slot {
    std::uint64_t head = 0;              ///< the first four units, packed
    std::uint32_t index_and_length = 0;  ///< the word's index + 1 below, the length on top
    std::uint32_t hash = 0;
  };
  static constexpr unsigned kIndexBits = 29;
  static Slot MakeSlot(std::u16string_view word, std::uint32_t index, std::uint32_t hash);

  void Grow();
  /// The number of index bits that holds `words` words below the highest load.
  static unsigned BitsFor(std::size_t words);
  std::size_t SlotOf(std::uint32_t hash) const;
  void Place(const Slot& slot);
  /// Rebuilds a released index.
  void Reindex();
  /// Ranks the words; returns their indexes in folded order.
  std::vector<std::uint32_t> RankFolded();

  std::vector<TWord> words_;
  std::vector<Slot> slots_;
  unsigned slot_bits_ = 0;
  std::vector<std::uint32_t> ranks_;  // each word's place in the folded order
};

extern TWordTable WordTable;

/// A word of WordTable, named by its index.
struct TWordRef {
  std::uint32_t index = 0;

  std::u16string_view view() const { return WordTable[index].Chars.view(); }
  /// The word in the locale's character set.
  std::string_view narrow() const { return WordTable[index].NarrowChars.view(); }
  const WordNarrowText& narrow_text() const { return WordTable[index].NarrowChars; }
  /// Asks the processor to fetch the word's record ahead of its use.
  void Prefetch() const { WordTable.Prefetch(index); }
  /// Asks the processor to fetch the word's text, wide or narrow; its record should be
  /// fetched by now.
  void PrefetchText(bool narrow) const {
    if (narrow) {
      WordTable[index].NarrowChars.Prefetch();
    } else {
      WordTable[index].Chars.Prefetch();
    }
  }
};

}  // namespace tabulor
