#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "fcitx5/code_groups.h"
#include "fcitx5/dropped_entry.h"
#include "fcitx5/key_set.h"
#include "fcitx5/word_facts.h"
#include "source/word_table.h"

namespace tabulor::fcitx5 {

/// Why every entry of a code is dropped, if it is: a code that is empty, holds characters
/// outside `keys` or is longer than `max_length` characters (`code` is UTF-8, `length`
/// characters long).
std::optional<DropReason> CodeDrop(std::string_view code, std::size_t length, const TKeySet& keys,
                                   std::size_t max_length);

/// By group, why all of its entries are dropped, if they are.
using TCodeDrops = std::vector<std::optional<DropReason>>;

/// Leaves out of each group the entries that libime would drop, or that would not read back as
/// written: those of a code in `code_drops`; those whose word is only spaces or holds a line
/// break; a repeat of an earlier candidate of the same code. Appends each to `dropped`; the
/// groups keep the rest, in their order.
void FilterEntries(const TWordTable& words, const TWordFacts& facts, const TCodeDrops& code_drops,
                   TCodeGroups& groups, std::vector<TDroppedEntry>& dropped);

}  // namespace tabulor::fcitx5
