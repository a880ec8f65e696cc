#include "fcitx5/text_forms.h"

#include <algorithm>

#include "fcitx5/key_set.h"
#include "runtime/encoding.h"

namespace tabulor::fcitx5 {

std::string_view NarrowAsUtf8(std::string_view narrow, std::string& scratch) {
  bool ascii = std::all_of(narrow.begin(), narrow.end(),
                           [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
  if (ascii || runtime::encoding::NarrowIsUtf8()) return narrow;
  scratch.clear();
  runtime::AppendNarrowToUtf8(narrow, scratch);
  return scratch;
}

namespace {

template <typename Text>
Text TrimmedText(Text word) {
  while (!word.empty() && IsLineSpace(static_cast<char32_t>(word.front()))) word.remove_prefix(1);
  while (!word.empty() && IsLineSpace(static_cast<char32_t>(word.back()))) word.remove_suffix(1);
  return word;
}

}  // namespace

std::u16string_view TrimLineSpace(std::u16string_view word) { return TrimmedText(word); }

std::string_view TrimLineSpace(std::string_view word) { return TrimmedText(word); }

}  // namespace tabulor::fcitx5
