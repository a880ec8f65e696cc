// The checks of pv.txt, row by row as the converter loads it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/reporter.h"
#include "freq/frequency_list.h"

namespace tabulor::check {

/// pv.txt as the converter loads it, with where each row came from.
struct TFrequencyCheck {
  freq::TFrequencyList list;
  std::vector<std::uint32_t> row_lines;  ///< the line of each row, from 1
  /// The first row whose word comes before the word of the row above, or npos.
  std::size_t first_out_of_order = static_cast<std::size_t>(-1);
  /// The rows in byte order of their words, file order among equals: filled only when the
  /// rows are out of order, to find the words that the halving misses.
  std::vector<std::uint32_t> sorted_rows;
  /// The conversion stops in pv.txt (or cannot read it): what the look-up would find is not
  /// counted, since the conversion never gets there.
  bool stops = false;
  /// pv.txt begins with the UTF-8 byte-order mark, which the first line's text holds.
  bool marked = false;

  bool InOrder() const { return first_out_of_order == static_cast<std::size_t>(-1); }
  /// Whether some row holds `word`, wherever it stands.
  bool Holds(std::string_view word) const;
};

/// The command that sorts pv.txt as the look-up needs it, keeping the file as it was.
std::string SortCommand();

/// Loads pv.txt row by row as the converter does, reporting each line that would stop the
/// conversion (and going on past it), frequencies that SCIM or IBus change, and repeated
/// words.
void CheckFrequencies(TReporter& reporter, TFrequencyCheck& check);

/// Reports, once the table's words are known, unless pv.txt stops the conversion, the rows
/// out of order and how many words the
/// look-up therefore misses, and the words that pv.txt does not list. `missed` and `absent`
/// count distinct words; `first_absent` names a few of the absent ones.
void ReportFrequencyCoverage(TReporter& reporter, const TFrequencyCheck& check, std::size_t missed,
                             std::size_t absent, const std::vector<std::string>& first_absent,
                             std::size_t words);

}  // namespace tabulor::check
