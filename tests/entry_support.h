// Entries made by hand, for the unit tests of the entry list and what reads it.
#pragma once

#include <string_view>

#include "source/entry.h"

namespace tabulor::testing {

/// Appends an entry made of a key sequence (in the locale's character set) and a word, with
/// the word interned in the list's word table.
inline source::TCChar& AddEntry(source::TEntryList& list, std::string_view code,
                                std::u16string_view word) {
  source::TCChar& entry = list.Append();
  entry.Code = runtime::ShortNarrowText::Store(code, list.Texts());
  entry.Chars = source::TWordRef{list.Words().Intern(word)};
  return entry;
}

}  // namespace tabulor::testing
