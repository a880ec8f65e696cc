/*
 * Trims words by IsLineSpace, whose characters are all ASCII, so that cutting UTF-8 text splits no
 * longer character.
 */
#include "ime/libime/text_forms.h"

#include "ime/libime/key_set.h"
#include "runtime/trim.h"

namespace tabulor::ime::libime {

std::u16string_view TrimLineSpace(std::u16string_view word) {
  return runtime::Trimmed(word, IsLineSpace);
}

std::string_view TrimLineSpace(std::string_view word) {
  return runtime::Trimmed(word, IsLineSpace);
}

}  // namespace tabulor::ime::libime
