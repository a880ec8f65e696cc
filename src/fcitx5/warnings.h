#pragma once

#include <string>
#include <vector>

#include "fcitx5/table_plan.h"
#include "source/located_table.h"

namespace tabulor::fcitx5 {

/// The warnings about what the plan leaves out, each naming its source line in the compilers'
/// form, at most `max_per_kind` of a kind and then how many more: the refused rules first,
/// then the entries in the order of the table.
std::vector<std::string> PlanWarnings(const std::string& file, const source::TLocatedTable& table,
                                      const TTablePlan& plan, std::size_t max_per_kind = 10);

}  // namespace tabulor::fcitx5
