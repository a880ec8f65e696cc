#include "fcitx5/text_forms.h"

#include <algorithm>

#include "fcitx5/key_set.h"
#include "runtime/ascii.h"
#include "runtime/encoding.h"
#include "runtime/trim.h"

namespace tabulor::fcitx5 {

std::string_view NarrowAsUtf8(std::string_view narrow, std::string& scratch) {
  if (runtime::IsAscii(narrow) || runtime::encoding::NarrowIsUtf8()) return narrow;
  scratch.clear();
  runtime::AppendNarrowToUtf8(narrow, scratch);
  return scratch;
}

std::u16string_view TrimLineSpace(std::u16string_view word) {
  return runtime::Trimmed(word, IsLineSpace);
}

std::string_view TrimLineSpace(std::string_view word) {
  return runtime::Trimmed(word, IsLineSpace);
}

}  // namespace tabulor::fcitx5
