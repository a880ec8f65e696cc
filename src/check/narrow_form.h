// The form of a narrow text file (pv.txt, header.txt): encoding, marks, line ends.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "check/reporter.h"

namespace tabulor::check {

/// A narrow text file (pv.txt, header.txt) saved as UTF-16.
struct TUtf16Form {
  const char* charset;    ///< as iconv names it: "UTF-16" where a mark tells the byte order
  std::string_view what;  ///< in words, such as "UTF-16 little-endian with a byte-order mark"
};

/// The UTF-16 form of a file, told from its first line as the text reader gives it (up to the
/// first LF byte, a CR dropped): a mark, or a zero in at least every fourth byte, most of them
/// in the high bytes of one order; nothing for narrow text.
std::optional<TUtf16Form> Utf16FormOf(std::string_view first_line);

/// Whether the locale's character set holds the line, as the converter reads it.
bool FitsLocale(std::string_view line);

/// Watches the lines of one narrow file for the two ways in which it is not what the converter
/// reads, and reports each once for the whole file: `kind_prefix` "pv" gives the kinds
/// pv-utf16 and pv-charset.
class TNarrowFormCheck {
 public:
  TNarrowFormCheck(TReporter& reporter, const char* file_name, std::string_view kind_prefix,
                   std::string_view utf16_effect, std::string_view charset_effect)
      : reporter_(reporter),
        file_name_(file_name),
        kind_prefix_(kind_prefix),
        utf16_effect_(utf16_effect),
        charset_effect_(charset_effect) {}

  /// Looks at line `number` (from 1); true when the file is UTF-16, which its first line
  /// tells: then it is reported, and its lines say nothing more. `stops` says whether that line
  /// stops the conversion (an error) or not (a warning).
  bool IsUtf16(std::string_view line, std::size_t number, bool stops = true);
  /// Reports the first line that the locale's character set does not hold, with what it seems
  /// to be, once for the file.
  void CheckCharset(std::string_view line, std::size_t number);

 private:
  TReporter& reporter_;
  const char* file_name_;
  std::string_view kind_prefix_;
  std::string_view utf16_effect_;
  std::string_view charset_effect_;
  bool charset_reported_ = false;
};

/// The command that removes the UTF-8 byte-order mark from the start of a narrow file, and does
/// nothing to one without it, keeping the file as it was beside it as FILE.orig.
std::string RemoveMarkCommand(const char* file_name);

/// The command that converts a narrow file from `charset` to the one the converter reads (the
/// locale's, or UTF-8 in an ASCII locale), keeping the file as it was beside it as FILE.orig.
std::string ConvertCommand(const char* file_name, const char* charset);

}  // namespace tabulor::check
