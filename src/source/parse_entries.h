#pragma once

#include <string_view>
#include <vector>

#include "source/entry.h"

namespace tabulor {

/// Turns the entry lines of SourceFile into entries, one per key sequence, appended to `list`
/// in file order, with "Reading...  " and progress marks on the console.
void ParseEntries(TEntryList& list);

/// Adds the entries of one entry line to `list`; a line without a word end adds nothing.
/// Their frequencies are set by AssignFrequencies.
void AddLineEntries(std::u16string_view line, TEntryList& list);
/// The same, for a line whose word end and word hash are known, with
/// encoding::AsciiConvertsInProcess() given.
void AddLineEntries(std::u16string_view line, std::size_t word_end, std::uint32_t word_hash,
                    bool ascii_in_process, TEntryList& list);

/// Sets every entry's frequency from the frequency list.
void AssignFrequencies(TEntryList& list);

}  // namespace tabulor
