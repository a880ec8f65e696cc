/*
 * Reads signed 32-bit numbers from text. ReadWholeNumber takes off spaces and sign, lets StartsHex
 * choose the base, and checks the range as digits arrive; ParseWholeNumber turns its empty result
 * into a failure.
 */
#include "runtime/whole_number.h"

#include <optional>

#include "runtime/failure.h"

namespace tabulor::runtime {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// `prefix` is set only when true is returned. A plain "0" is left to the decimal branch.
bool StartsHex(std::string_view rest, std::size_t& prefix) {
  if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
    prefix = 1;
    return true;
  }
  if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    prefix = 2;
    return true;
  }
  return false;
}

}  // namespace

std::optional<std::int32_t> ReadWholeNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string_view digits = text.substr(i);
  std::size_t prefix = 0;
  if (StartsHex(digits, prefix)) {
    digits.remove_prefix(prefix);
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    int significant = 0;
    for (char c : digits) {
      int digit = HexDigit(c);
      if (digit < 0) return std::nullopt;
      // Leading zeros are not counted, so "$0000000001" is still 1.
      if (significant > 0 || digit != 0) ++significant;
      if (significant > 8) return std::nullopt;
      value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    // Unsigned negation wraps: "$FFFFFFFF" reads as -1 and "-$FFFFFFFF" as 1.
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
  }
  if (digits.empty()) return std::nullopt;
  constexpr std::uint64_t kLimit = 2147483648u;  // magnitude of the most negative value
  std::uint64_t magnitude = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    // Checking after each digit keeps the 64-bit magnitude from overflowing, however long the
    // text.
    if (magnitude > kLimit) return std::nullopt;
  }
  // 2147483648 fits only with a minus sign.
  if (!negative && magnitude == kLimit) return std::nullopt;
  // Negated as unsigned, because the magnitude 2147483648 has no positive 32-bit signed form.
  return negative ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(magnitude))
                  : static_cast<std::int32_t>(magnitude);
}

std::int32_t ParseWholeNumber(std::string_view text) {
  std::optional<std::int32_t> value = ReadWholeNumber(text);
  if (!value) ThrowConvert(text);
  return *value;
}

}  // namespace tabulor::runtime
