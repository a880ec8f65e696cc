// Numbers in upper-case hexadecimal, as messages and files show addresses, bytes and units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tabulor::runtime {

/// Puts the `digits` low hexadecimal digits of `value`, upper case, leading zeros kept, at
/// `out`, and returns where they end: with nothing allocated, for the reports of a failing run.
inline char* PutHex(std::uint32_t value, std::size_t digits, char* out) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (std::size_t shift = digits; shift-- > 0;) *out++ = kDigits[(value >> (4 * shift)) & 0xF];
  return out;
}

/// Appends them to `out`.
inline void AppendHex(std::uint32_t value, std::size_t digits, std::string& out) {
  char text[8];
  out.append(text, PutHex(value, digits < 8 ? digits : 8, text));
}

/// The same, as a string of its own.
inline std::string Hex(std::uint32_t value, std::size_t digits) {
  std::string text;
  AppendHex(value, digits, text);
  return text;
}

}  // namespace tabulor::runtime
