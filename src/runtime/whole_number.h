// Whole numbers read as the converter reads them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tabulor::runtime {

/// Reads a whole number: leading spaces, an optional sign, then decimal digits or hexadecimal
/// digits after "$", "x", "X", "0x" or "0X", and nothing after the last digit. The value must
/// fit 32 bits (hexadecimal: at most eight significant digits, read as signed). Anything else
/// is the number-conversion failure.
std::int32_t ParseWholeNumber(std::string_view text);
/// The same reading, with nullopt where ParseWholeNumber fails: for callers that go on.
std::optional<std::int32_t> ReadWholeNumber(std::string_view text);

}  // namespace tabulor::runtime
