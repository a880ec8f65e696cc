// The header of the SCIM table: header.txt and the key prompts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "source/entry.h"

namespace tabulor::writer {

/// The lines of a narrow text file, converted to wide text, each ending in one LF.
std::u16string ReadHeaderFile(const std::string& file_name);

/// The positions in the sorted `list` of the entries that give key prompts: the first of each
/// run of one-key entries that share their key, up to the first longer key sequence that
/// starts with another key. An empty list is the list-index failure at position 0.
std::vector<std::size_t> PromptEntries(const source::TEntryList& list);

/// The entries of `list` numbered in `numbers` whose code is one byte, copied in that order
/// into a list of their own and sorted as the converter sorts a table: the entries that the
/// key prompts of a table of those entries are taken from, which its order puts before every
/// longer code.
source::TEntryList SortedOneKeyEntries(const source::TEntryList& list,
                                       const std::vector<std::uint32_t>& numbers);

/// One prompt line ("key word") for each of the PromptEntries of the sorted `list`.
std::u16string BuildCharPrompts(const source::TEntryList& list);

/// header.txt, the prompt lines and the closing lines of the definition section.
std::u16string BuildHeader(const source::TEntryList& list);

}  // namespace tabulor::writer
