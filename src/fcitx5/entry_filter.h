#pragma once

#include <cstddef>
#include <vector>

#include "fcitx5/code_groups.h"
#include "fcitx5/dropped_entry.h"
#include "fcitx5/key_set.h"
#include "source/entry.h"

namespace tabulor::fcitx5 {

/// Leaves out of each group the entries that libime would drop, or that would not read back as
/// written: a code that is empty, holds characters outside `keys` or is longer than
/// `max_length` characters; a word that is only spaces or holds a line break; a repeat of an
/// earlier candidate of the same code. Appends each to `dropped`; the groups keep the rest, in
/// their order.
void FilterEntries(const TEntryList& list, const TKeySet& keys, std::size_t max_length,
                   TCodeGroups& groups, std::vector<TDroppedEntry>& dropped);

}  // namespace tabulor::fcitx5
