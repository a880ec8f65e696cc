#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "source/entry.h"

namespace tabulor::fcitx5 {

/// One entry as a candidate of its code: what ordering and filtering it needs, kept together so
/// that they need not visit the entry.
struct TCandidate {
  std::uint32_t entry = 0;  ///< its number in the entry list
  std::uint32_t word = 0;   ///< its word in the list's word table
  std::int32_t freq = 0;
};

/// The candidates of one code: a range of TCodeGroups::members, of which the first `kept` are
/// written, in their order.
struct TCodeGroup {
  std::uint32_t start = 0;
  std::uint32_t size = 0;
  std::uint32_t kept = 0;
};

/// The entries grouped by their identical codes, in groups numbered in no particular order.
struct TCodeGroups {
  std::vector<std::uint32_t> group_of;  ///< by entry number, its group
  std::vector<TCodeGroup> groups;
  std::vector<TCandidate> members;  ///< group by group, each in table order
  /// By group, its code: the bytes an entry keeps of a short code, or for a longer one the
  /// number of an entry that has it, marked by the top bit. Read through Code().
  std::vector<std::uint64_t> codes;

  std::size_t size() const { return groups.size(); }
  /// The code of a group, in the locale's character set; valid as long as the groups are.
  std::string_view Code(std::size_t group, const TEntryList& list) const;
};

/// Groups the entries of `list`, which is in table order, by their identical codes.
TCodeGroups GroupByCode(const TEntryList& list);

/// Orders each group's members by frequency, highest first, others keeping their table order.
void OrderByFrequency(TCodeGroups& groups);

/// The kept candidates in the order of the text table: the table's order, in which each place
/// of a code holds that code's next candidate. Only the order among entries of one code, which
/// is the order of their candidates, changes. Uses the groups up: none is left with a kept
/// candidate.
std::vector<std::uint32_t> CandidateOrder(TCodeGroups& groups);

}  // namespace tabulor::fcitx5
