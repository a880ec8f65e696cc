// An entry as a message shows it: its code and its word, quoted.
#pragma once

#include <cstdint>
#include <string>

#include "source/entry.h"

namespace tabulor::source {

/// 'CODE WORD' in UTF-8, quoted and escaped as runtime::Quoted shows table text.
std::string QuotedEntry(const TEntryList& list, std::uint32_t number);

/// Whether two entries, by number, have the same word: a repeat of such an entry loses nothing.
inline bool SameWord(const TEntryList& list, std::uint32_t one, std::uint32_t other) {
  return list.Added(one)->Chars.index == list.Added(other)->Chars.index;
}

}  // namespace tabulor::source
