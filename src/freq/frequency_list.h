// The frequency list of pv.txt, and the look-up of a word's value.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/text_arena.h"
#include "runtime/text_file.h"

namespace tabulor::freq {

/// One row of the frequency list: a word (a handle into the list's own text store) and its value.
struct TWordPV {
  runtime::TTextArena<char>::Handle Word = 0;
  std::int32_t PV = 0;
};

/// The rows of pv.txt in file order, with their words stored compactly.
class TFrequencyList {
 public:
  void Add(std::string_view word, std::int32_t value);
  /// Makes room for `rows` rows, so that the list need not grow on the way.
  void Reserve(std::size_t rows);
  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  std::string_view Word(std::size_t row) const { return words_.View(rows_[row].Word); }
  std::int32_t PV(std::size_t row) const { return rows_[row].PV; }
  /// The value found for `word` by halving, in byte order; 0 when none is found.
  std::int32_t Lookup(std::string_view word) const;
  /// The row whose value Lookup gives for `word`, or kNoRow when the halving meets none.
  std::size_t LookupRow(std::string_view word) const;
  static constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);
  /// The same value as Lookup, found faster when the words come in about byte order: `hint`
  /// is where the last search ended, and is moved to where this one ends.
  std::int32_t LookupNear(std::string_view word, std::size_t& hint) const;
  void clear();

 private:
  /// The row's word against `word` in byte order: negative, zero or positive.
  int CompareRow(std::size_t row, std::uint64_t prefix, std::string_view word) const;
  /// The first row from which on no word comes before `word`, searched outward from `hint`,
  /// with that row's order against `word` (1 past the last row); meaningful only while the
  /// rows are in order.
  struct TBound {
    std::size_t row;
    int order;
  };
  TBound LowerBoundNear(std::uint64_t prefix, std::string_view word, std::size_t hint) const;

  runtime::TTextArena<char> words_;
  std::vector<TWordPV> rows_;
  std::vector<std::uint64_t> prefixes_;  // each word's first eight bytes, for quick probes
  bool in_order_ = true;                 // no row's word comes before the word of the row above
};

extern TFrequencyList FrequencyList;

/// The line that ends pv.txt.
inline constexpr std::string_view kFrequencyListEnd = "END";

/// One line of pv.txt, split at its first space.
struct TFrequencyLine {
  std::string_view word;    ///< the text before the first space; empty where there is none
  std::string_view number;  ///< the text after it, or the whole line
};
TFrequencyLine SplitFrequencyLine(std::string_view line);

/// Fills `list` from pv.txt in the current directory, up to the "END" line.
void LoadFrequencyList(TFrequencyList& list);
/// The same from a file open for reading, which is left open; its line count names the line
/// of a failure.
void LoadFrequencyList(TFrequencyList& list, runtime::TextFile& file);

/// The value that `list` holds for a word, converted to the locale's character set and found by
/// halving; 0 when absent.
std::int32_t LookupFrequency(const TFrequencyList& list, std::u16string_view word);

}  // namespace tabulor::freq
