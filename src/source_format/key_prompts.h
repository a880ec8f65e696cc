// The key prompts of a SCIM text table, against those tabulor makes of the entries written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "source/located_table.h"

namespace tabulor::source_format {

/// A key prompt line of the table that tabulor does not write as it stands.
struct TPromptChange {
  std::uint64_t line = 0;  ///< the table's line
  std::u16string given;    ///< the table's prompt line, empty where it has no more
  std::u16string made;     ///< tabulor's line in its place, empty where it has no more
};

/// The first key prompt line of `table` (a SCIM text table's, scim_prompts) that tabulor, run on
/// the entries numbered in `entries`, would not write alike; nullopt where it writes them all
/// alike, or the table has no SCIM header.
std::optional<TPromptChange> FirstPromptChange(const source::TLocatedTable& table,
                                               const std::vector<std::uint32_t>& entries);

}  // namespace tabulor::source_format
