// Whole-number parsing against a second, plainly written reading of the same rules: leading
// spaces, one optional sign, decimal digits or hexadecimal digits after "$", "x", "X", "0x" or
// "0X", nothing after the last digit; decimal within the 32-bit range, hexadecimal at most
// eight significant digits read as a signed 32-bit value, which the sign then negates.
// The parser must accept exactly what the reference accepts, with the same value, and refuse
// the rest with the number-conversion failure that quotes the whole text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "runtime/failure.h"
#include "runtime/whole_number.h"

namespace tabulor::fuzz {

using namespace tabulor::runtime;
using namespace tabulor::freq;
using namespace tabulor::source;
namespace {

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::optional<std::int32_t> Reference(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  std::string_view rest = text.substr(i);
  bool hex = false;
  if (rest.starts_with("0x") || rest.starts_with("0X")) {
    hex = true;
    rest.remove_prefix(2);
  } else if (rest.starts_with("$") || rest.starts_with("x") || rest.starts_with("X")) {
    hex = true;
    rest.remove_prefix(1);
  }
  if (rest.empty()) return std::nullopt;
  for (char c : rest) {
    if (!(hex ? IsHex(c) : IsDecimal(c))) return std::nullopt;
  }
  std::size_t first = rest.find_first_not_of('0');
  std::string_view significant = first == std::string_view::npos ? "" : rest.substr(first);
  if (hex) {
    if (significant.size() > 8) return std::nullopt;
    std::uint32_t value =
        significant.empty()
            ? 0u
            : static_cast<std::uint32_t>(std::stoul(std::string(significant), nullptr, 16));
    return static_cast<std::int32_t>(negative ? 0u - value : value);
  }
  if (significant.size() > 10) return std::nullopt;
  long long value = significant.empty() ? 0 : std::stoll(std::string(significant));
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace
}  // namespace tabulor::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tabulor;
  using namespace tabulor::fuzz;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<std::int32_t> expected = Reference(text);
  try {
    std::int32_t value = ParseWholeNumber(text);
    Check(expected.has_value(),
          [&] { return "accepted " + Show(text) + " as " + std::to_string(value); });
    Check(value == *expected, [&] {
      return "read " + Show(text) + " as " + std::to_string(value) + ", not " +
             std::to_string(*expected);
    });
  } catch (const Failure& failure) {
    Check(!expected.has_value(), [&] {
      return "refused " + Show(text) + ", worth " + std::to_string(expected.value_or(0));
    });
    Check(failure.kind() == FailureKind::kConvert,
          [&] { return "wrong failure kind for " + Show(text); });
    // The message quotes at most the 1,024 bytes that a report can show.
    Check(failure.message() ==
              "'" + std::string(text.substr(0, 1024)) + "' is not a valid integer value",
          [&] { return "wrong message " + Show(failure.message()); });
  }
  return 0;
}
