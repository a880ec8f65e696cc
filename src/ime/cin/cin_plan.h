// What a .cin file holds of a source table, and what it leaves out and why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ime/cin/cin_reading.h"
#include "source/located_table.h"

namespace tabulor::ime::cin {

/// An entry that the file leaves out.
struct TCinNote {
  std::uint32_t entry = 0;
  CinFate fate = CinFate::kKept;
  std::uint32_t original = 0;  ///< for a duplicate, the entry it repeats
};

/// Everything the .cin file holds, and what it leaves out.
struct TCinPlan {
  std::string keys;            ///< the key characters for %keyname, in ASCII order
  std::string selkeys;         ///< for %selkey: none of them a key
  bool keep_key_case = false;  ///< two codes differ by letter case only
  std::size_t max_code_length = kMaxCodeLength;
  /// Entry numbers, in the order of the chardef lines: each code's lines together, the codes
  /// in the order of their first entries.
  std::vector<std::uint32_t> lines;
  std::vector<TCinNote> notes;  ///< in the order of their entries
  /// What the source has that no .cin reader holds: "frequencies", "phrase rules", "WildChar".
  std::vector<std::string_view> not_carried;
};

/// Works out the file for `table`: one chardef line per entry that every reader reads alike,
/// the candidates of a code by frequency, highest first, ties in table order; the keys of
/// UsedCodes and of the codes written; the selection keys; the leftovers, by entry number.
TCinPlan PlanCin(const source::TLocatedTable& table);

/// The code (UTF-8) as the file writes it: in lower case, as every reader folds it, unless the
/// table needs %keep_key_case.
std::string CinWrittenCode(std::string_view code, bool keep_key_case);

}  // namespace tabulor::ime::cin
