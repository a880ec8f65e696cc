#pragma once

#include <string>

#include "freq/frequency_list.h"
#include "source/description.h"
#include "source/entry.h"

namespace tabulor::fcitx5 {

/// Where reading stands, so that a failure can name the file and line it happened at.
struct TReadPlace {
  std::string file;
  std::size_t line = 0;  ///< the line being read, from 1; 0 before the first
};

/// The source lines of the three rules; 0 where the rule was not given.
struct TRuleLines {
  std::size_t ce2 = 0;
  std::size_t ce3 = 0;
  std::size_t ca4 = 0;
};

/// The source table as this program needs it: the description values with the lines of the
/// rules, and the entries in file order with their frequencies.
struct TSourceTable {
  source::TMBInfo info;
  source::TMBRule rule;
  TRuleLines rule_lines;
  std::size_t text_line = 0;  ///< the line of "[Text]", after which the entry lines begin
  source::TEntryList entries;
};

/// Reads the source table with the converter's readers: the description line by line, the
/// entries with ParseEntries ("Reading..." and progress marks on the console). A file without
/// the byte-order mark is refused (kInOut failure), since it would give an empty table.
/// `place` follows the reading, for the report of a failure: the line of the description, or
/// of the entries where a read fails there.
void ReadSourceTable(const std::string& in_file_name, const freq::TFrequencyList& frequencies,
                     TSourceTable& table, TReadPlace& place);

}  // namespace tabulor::fcitx5
