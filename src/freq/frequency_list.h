#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/text_arena.h"

namespace tabulor {

/// One row of the frequency list: a word (a handle into the list's own text store) and its value.
struct TWordPV {
  TextArena<char>::Handle Word = 0;
  std::int32_t PV = 0;
};

/// The rows of pv.txt in file order, with their words stored compactly.
class TFrequencyList {
 public:
  void Add(std::string_view word, std::int32_t value);
  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  std::string_view Word(std::size_t row) const { return words_.View(rows_[row].Word); }
  std::int32_t PV(std::size_t row) const { return rows_[row].PV; }
  /// The value found for `word` by halving, in byte order; 0 when none is found.
  std::int32_t Lookup(std::string_view word) const;
  /// Gives back the room kept for growth.
  void ShrinkToFit();
  void clear();

 private:
  TextArena<char> words_;
  std::vector<TWordPV> rows_;
  std::vector<std::uint64_t> prefixes_;  // each word's first eight bytes, for quick probes
};

extern TFrequencyList FrequencyList;

/// Fills `list` from pv.txt in the current directory, up to the "END" line.
void LoadFrequencyList(TFrequencyList& list);

/// The value that FrequencyList holds for a word, found by halving; 0 when absent.
std::int32_t LookupFrequency(std::u16string_view word);
/// The same for a word already converted to the locale's character set.
std::int32_t LookupFrequencyOf(std::string_view narrow_word);

}  // namespace tabulor
