#pragma once

#include <cstdint>
#include <vector>

#include "source/entry.h"

namespace tabulor::fcitx5 {

/// The entries grouped by code, groups in the order their codes first appear in the table.
/// Each group's members are an index range of `members`; the first `kept` of them are the
/// candidates written, in their order.
struct TCodeGroups {
  std::vector<std::uint32_t> group_of;  ///< by entry number, its group
  std::vector<std::uint32_t> starts;    ///< by group, where its members begin; one more at the end
  std::vector<std::uint32_t> members;   ///< entry numbers, group by group, in table order
  std::vector<std::uint32_t> kept;      ///< by group, how many of its members are written

  std::size_t size() const { return kept.size(); }
  std::uint32_t First(std::size_t group) const { return members[starts[group]]; }
};

/// Groups the entries of `list`, which is in table order, by their identical codes.
TCodeGroups GroupByCode(const TEntryList& list);

/// Orders each group's members by frequency, highest first, others keeping their table order.
void OrderByFrequency(const TEntryList& list, TCodeGroups& groups);

/// The kept candidates in the order of the text table: the table's order, in which each place
/// of a code holds that code's next candidate. Only the order among entries of one code, which
/// is the order of their candidates, changes.
std::vector<std::uint32_t> CandidateOrder(const TCodeGroups& groups);

}  // namespace tabulor::fcitx5
