// The exporters' order of candidates: by code, highest frequency first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "source/entry.h"

namespace tabulor::order {

/// One entry as a candidate of its code: what ordering and filtering it needs, kept together so
/// that they need not visit the entry.
struct TCandidate {
  std::uint32_t entry = 0;  ///< its number in the entry list
  std::uint32_t word = 0;   ///< its word in the list's word table
  std::int32_t freq = 0;
};

/// What one code keeps of its candidates, given in their order: moves the candidates kept to
/// the front, in their order, and returns how many there are. Asked once per distinct code
/// (in the locale's character set).
using CandidateKeeper =
    std::function<std::size_t(std::string_view code, TCandidate* begin, TCandidate* end)>;

/// The entries to write, in the order of an exported table. The entries of `list` (in table
/// order) are grouped by their identical codes; the candidates of each code are ordered by
/// frequency, highest first, ties in table order, and `keep` decides which of them stay. Each
/// place of a code in the table then holds that code's next candidate kept: only the order
/// among entries of one code, which is the order of their candidates, changes.
std::vector<std::uint32_t> ArrangeCandidates(const source::TEntryList& list,
                                             const CandidateKeeper& keep);

/// Gives `keep` the candidates of each code, grouped and ordered as ArrangeCandidates gives
/// them, for a caller that places the entries kept itself, or needs only the choice: the
/// entries are not arranged. The codes are gathered in `rounds` passes over the entries: more
/// passes, less room held at once (the checker, which holds more beside them, takes two).
void VisitCandidates(const source::TEntryList& list, const CandidateKeeper& keep,
                     std::size_t rounds = 1);

}  // namespace tabulor::order
