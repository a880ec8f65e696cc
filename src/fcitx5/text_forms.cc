/*
 * Both widths trim by the same IsLineSpace test, so a word is judged alike in UTF-16 and UTF-8.
 */
#include "fcitx5/text_forms.h"

#include "fcitx5/key_set.h"
#include "runtime/trim.h"

namespace tabulor::fcitx5 {

std::u16string_view TrimLineSpace(std::u16string_view word) {
  return runtime::Trimmed(word, IsLineSpace);
}

std::string_view TrimLineSpace(std::string_view word) {
  return runtime::Trimmed(word, IsLineSpace);
}

}  // namespace tabulor::fcitx5
