#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "freq/frequency_list.h"
#include "rime/value_lines.h"
#include "source/description.h"
#include "source/entry.h"

namespace tabulor::rime {

/// Where reading stands, so that a failure can name the file and line it happened at.
struct TReadPlace {
  std::string file;
  std::size_t line = 0;  ///< the line being read, from 1; 0 before the first
};

/// The source table as this program needs it: the description values with the lines of some,
/// and the entries in file order with their frequencies.
class TSourceTable {
 public:
  std::string file;  ///< the path it was read from
  source::TMBInfo info;
  source::TMBRule rule;
  TValueLines value_lines;
  std::size_t text_line = 0;  ///< the line of "[Text]", after which the entry lines begin
  source::TEntryList entries;

  /// The source line (from 1) of an entry, by its number in `entries`.
  std::size_t LineOf(std::size_t entry) const;

 private:
  // By entry line, how many entries the lines up to it make; found when a line is first asked
  // for, by reading the entry lines once more.
  mutable std::vector<std::uint32_t> entries_up_to_;
};

/// Loads pv.txt from the current directory; `place` names its line where a number fails.
void LoadFrequencies(freq::TFrequencyList& frequencies, TReadPlace& place);

/// Reads the source table with the converter's readers: the description line by line, the
/// entries with ParseEntries ("Reading..." and progress marks on the console). A file without
/// the byte-order mark is refused (kInOut failure), since it would give an empty table.
/// `place` follows the reading, for the report of a failure.
void ReadSourceTable(const std::string& in_file_name, const freq::TFrequencyList& frequencies,
                     TSourceTable& table, TReadPlace& place);

}  // namespace tabulor::rime
