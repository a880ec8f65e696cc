// Blanks trimmed from both ends of text.
#pragma once

#include <string_view>

namespace tabulor::runtime {

/// A space or a tab: the blanks that SCIM's header reader skips around keys and values.
constexpr bool IsBlank(char32_t character) { return character == U' ' || character == U'\t'; }

/// `text` without the characters at either end for which `is_space` holds.
template <typename CharT, typename IsSpace>
constexpr std::basic_string_view<CharT> Trimmed(std::basic_string_view<CharT> text,
                                                IsSpace is_space) {
  auto space = [&](CharT c) { return is_space(static_cast<char32_t>(c)); };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace tabulor::runtime
