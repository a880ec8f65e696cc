// The converter's comparison of entries.
#pragma once

#include <cstdint>
#include <string_view>

#include "source/entry.h"

namespace tabulor::order {

/// Compares two narrow strings byte by byte with a to z folded to A to Z; when one is the
/// beginning of the other, the shorter comes first. Only the sign of the result matters.
std::int32_t CompareNoCase(std::string_view first, std::string_view second);

/// Orders entries of `list` by the length of their key sequences, then by CompareNoCase of the
/// key sequences, then, for identical key sequences, by CompareNoCase of their words converted
/// to the locale's character set (converted here, on every call).
std::int32_t CompareEntries(const source::TEntryList& list, const source::TCChar* first,
                            const source::TCChar* second);

/// The same order, taking the words as converted once when the entries were made.
std::int32_t CompareEntriesConverted(const source::TEntryList& list, const source::TCChar* first,
                                     const source::TCChar* second);

}  // namespace tabulor::order
