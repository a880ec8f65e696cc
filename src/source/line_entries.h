// The entries of one entry line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "freq/frequency_list.h"
#include "source/entry.h"

namespace tabulor::source {

/// Adds the entries of one entry line to `list`, one per key sequence, each with the line's
/// word interned in the list's word table; a line without a word end adds nothing. Their
/// frequencies are set afterwards, for all words at once, by AssignFrequencies. One-unit words
/// keep element texts while `max_element` (the description's MaxElement) is 2.
void AddLineEntries(std::u16string_view line, std::uint8_t max_element, TEntryList& list);
/// The same, for a line whose word end and word hash are known, with
/// encoding::AsciiConvertsInProcess() given.
void AddLineEntries(std::u16string_view line, std::size_t word_end, std::uint32_t word_hash,
                    bool ascii_in_process, std::uint8_t max_element, TEntryList& list);

/// The straightforward reading of one entry line, for the plain build: each entry gets its own
/// copy of the word, converted by itself, and the frequency `frequencies` gives for it.
void AddLineEntriesPlain(std::u16string_view line, std::uint8_t max_element,
                         const freq::TFrequencyList& frequencies, TEntryList& list);

/// Sets every entry's frequency to its word's value in `frequencies`, looking up each
/// distinct word once.
void AssignFrequencies(const freq::TFrequencyList& frequencies, TEntryList& list);

}  // namespace tabulor::source
