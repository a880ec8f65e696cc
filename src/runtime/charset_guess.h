// What bytes most likely read as in another character set.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabulor::runtime {

/// The bytes decoded from `charset` into UTF-8 through the C library's converters, or nothing
/// where they are not text of that character set throughout (a piece that is not of it, or an
/// end within a character).
std::optional<std::string> DecodeStrictly(std::string_view bytes, const char* charset);

/// One reading of bytes whose character set is not known.
struct TCharsetReading {
  const char* charset;  ///< as iconv names it
  std::string utf8;     ///< the text in UTF-8
};

/// The readings of bytes in the character sets that a table maker's editor may have saved text
/// in, which are not UTF-16: UTF-8, GB18030 (of which GBK is part) and Big5, each where it fits,
/// the most likely first. Well-formed UTF-8 is taken as UTF-8 alone: other bytes rarely form it
/// by chance, and ASCII reads the same in all three.
std::vector<TCharsetReading> CharsetReadings(std::string_view bytes);

}  // namespace tabulor::runtime
