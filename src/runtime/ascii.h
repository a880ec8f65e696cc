// ASCII text, the same in every character set.
#pragma once

#include <algorithm>
#include <string_view>

namespace tabulor::runtime {

/// Whether every unit of the text is ASCII (below 0x80), which every character set the program
/// meets holds as it is.
template <typename CharT>
constexpr bool IsAscii(std::basic_string_view<CharT> text) {
  return std::all_of(text.begin(), text.end(), [](CharT unit) {
    return static_cast<std::make_unsigned_t<CharT>>(unit) < 0x80;
  });
}
constexpr bool IsAscii(std::string_view text) { return IsAscii<char>(text); }
constexpr bool IsAscii(std::u16string_view text) { return IsAscii<char16_t>(text); }

}  // namespace tabulor::runtime
