#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "rime/dict_plan.h"
#include "rime/value_lines.h"
#include "source/description.h"
#include "source/entry.h"

namespace tabulor::rime {

/// Gives the source line (from 1) of an entry, by its number in the entry list.
using EntryLineOf = std::function<std::size_t(std::size_t entry)>;

/// The warnings about what the dictionary and the schema leave out or Rime cannot type, each
/// naming its source line in the compilers' form, at most `max_per_kind` of a kind and then how
/// many more: WildChar and the rules first, then the entries in the order of the table.
std::vector<std::string> PlanWarnings(const std::string& file, const source::TMBInfo& info,
                                      const TValueLines& value_lines,
                                      const source::TEntryList& list, const TDictPlan& plan,
                                      const EntryLineOf& line_of, std::size_t max_per_kind = 10);

}  // namespace tabulor::rime
