// Puts the entry list into the table's order.
#pragma once

#include "source/entry.h"

namespace tabulor::order {

/// Sorts the list by CompareEntries, as SortList leaves it: through packed keys in the program,
/// by the literal SortList with CompareEntries in the plain build.
void SortEntries(source::TEntryList& list);

}  // namespace tabulor::order
