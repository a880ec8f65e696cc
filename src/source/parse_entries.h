#pragma once

#include "freq/frequency_list.h"
#include "source/entry.h"

namespace tabulor::source {

/// Turns the entry lines of SourceFile into entries, one per key sequence, appended to `list`
/// in file order, each with its word's frequency in `frequencies`; "Reading...  " and progress
/// marks go to the console.
void ParseEntries(const freq::TFrequencyList& frequencies, TEntryList& list);

}  // namespace tabulor::source
