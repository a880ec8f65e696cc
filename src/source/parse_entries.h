// The entry lines of the source table turned into entries.
#pragma once

#include "freq/frequency_list.h"
#include "source/description.h"
#include "source/entry.h"
#include "source/source_observer.h"

namespace tabulor::source {

/// Turns the entry lines of SourceFile into entries, one per key sequence, appended to `list`
/// in file order, each with its word's frequency in `frequencies`, as `info` (the table's
/// description) has them made; "Reading...  " and progress marks go to the console unless the
/// observer says otherwise. Each line is shown to `observer`, where there is one, once its
/// entries are made.
void ParseEntries(const TMBInfo& info, const freq::TFrequencyList& frequencies, TEntryList& list,
                  TSourceObserver* observer = nullptr);

}  // namespace tabulor::source
