#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "fcitx5/dropped_entry.h"
#include "fcitx5/word_facts.h"
#include "source/entry.h"

namespace tabulor::fcitx5 {

/// Why every entry of a code (in the locale's character set) is dropped, if it is; asked once
/// per distinct code.
using CodeJudge = std::function<std::optional<DropReason>(std::string_view code)>;

/// The entries to write, in the order of the text table. The entries of `list` (in table
/// order) are grouped by their identical codes; a code that `judge` drops loses them all; the
/// candidates of each other code are ordered by frequency, highest first, ties in table order,
/// and lose those that TCandidateFilter leaves out. Each place of a code in the table then
/// holds that code's next candidate: only the order among entries of one code, which is the
/// order of their candidates, changes. Appends the entries left out to `dropped`.
std::vector<std::uint32_t> ArrangeCandidates(const source::TEntryList& list,
                                             const TWordFacts& facts, const CodeJudge& judge,
                                             std::vector<TDroppedEntry>& dropped);

}  // namespace tabulor::fcitx5
