// The fast sort of entries through packed keys.
#pragma once

#include <cstdint>
#include <string_view>

#include "source/entry.h"

namespace tabulor::order {

/// What the ordering of an entry depends on, packed for fast comparison.
struct TSortKey {
  /// Bits 63-61: the code's length in bytes, 7 for seven or more. For shorter codes, bits 54-7
  /// hold up to six code bytes with a-z folded to A-Z, big-endian, and bits 5-0 mark which
  /// of them were lower-case letters, so that equal keys mean identical codes.
  std::uint64_t code;
  static constexpr unsigned kLengthShift = 61;
  static constexpr std::uint64_t kLongCode = 7;  ///< the length field of longer codes
  static constexpr unsigned kCaseBits = 6;
  std::uint32_t word_rank;  ///< the word's place in the case-folded order of all words
  std::uint32_t number;     ///< which entry: the order in which it was added
};

/// The code part of a sort key.
std::uint64_t CodeKey(std::string_view code);

/// Sorts the list exactly as SortList with CompareEntriesConverted does, comparing packed keys
/// and ranked words instead of strings. Where `steps` is given, it receives the number of
/// comparisons and steps of the range tree the sort took.
void SortEntriesByKeys(source::TEntryList& list, std::uint64_t* steps = nullptr);

}  // namespace tabulor::order
