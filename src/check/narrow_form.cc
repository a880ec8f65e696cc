/*
 * Tells whether a narrow text file is in another encoding than the converter reads, and reports it
 * with advice, mostly a shell command that converts it. IsUtf16 judges the first line by its mark
 * or its zero bytes; CheckCharset tests lines against the locale until one does not fit, then
 * looks for charsets that do. Neither knows the other's result, so the caller has to ask IsUtf16
 * first and skip CheckCharset when it returns true.
 */
#include "check/narrow_form.h"

#include <langinfo.h>

#include "runtime/ascii.h"
#include "runtime/charset_guess.h"
#include "runtime/encoding.h"
#include "runtime/quoted_text.h"
#include "runtime/utf8.h"

namespace tabulor::check {
namespace {

// The character set the converter reads narrow files in, as iconv names it; UTF-8 where the
// locale's is ASCII, which can hold none of a table's words (locale-charset says so).
std::string TargetCharset() {
  // Without an earlier setlocale call this names the C locale's character set, whatever the
  // environment says.
  std::string charset = nl_langinfo(CODESET);
  return charset == "ANSI_X3.4-1968" ? "UTF-8" : charset;
}

}  // namespace

std::optional<TUtf16Form> Utf16FormOf(std::string_view first_line) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(first_line[i]); };
  if (first_line.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE)
    return TUtf16Form{"UTF-16", "UTF-16 little-endian with a byte-order mark"};
  if (first_line.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF)
    return TUtf16Form{"UTF-16", "UTF-16 big-endian with a byte-order mark"};
  std::size_t even_zeros = 0, odd_zeros = 0;
  for (std::size_t i = 0; i < first_line.size(); ++i) {
    if (first_line[i] == 0) ++(i % 2 == 0 ? even_zeros : odd_zeros);
  }
  // The test for no zeros at all also catches an empty line, which would otherwise pass the second
  // test (0 < 0 is false) and be called UTF-16LE.
  if (even_zeros + odd_zeros == 0 || 4 * (even_zeros + odd_zeros) < first_line.size())
    return std::nullopt;
  // ASCII has its zero in the high byte, which is second in little-endian: "ab" is 61 00 62 00,
  // with two odd zeros and no even one. A tie counts as little-endian.
  if (odd_zeros >= even_zeros)
    return TUtf16Form{"UTF-16LE", "UTF-16 little-endian without a byte-order mark"};
  return TUtf16Form{"UTF-16BE", "UTF-16 big-endian without a byte-order mark"};
}

bool FitsLocale(std::string_view line) {
  if (runtime::IsAscii(line)) return true;
  if (runtime::encoding::NarrowIsUtf8()) return runtime::utf8::IsValid(line);
  if (runtime::encoding::AsciiConvertsInProcess()) return false;
  // A line fits if it comes back byte for byte from wide text; bytes that the locale cannot
  // represent do not survive the round trip.
  return runtime::WideToNarrow(runtime::NarrowToWide(line)) == line;
}

std::string ConvertCommand(const char* file_name, const char* charset) {
  std::string file = runtime::ShellWord(file_name);
  // The file is moved first because the shell empties the target of > before iconv starts, so
  // reading and writing one name would lose the text. The && keeps iconv from running after a
  // failed move.
  return "mv " + file + " " + file + ".orig && iconv -f " + charset + " -t " + TargetCharset() +
         " " + file + ".orig > " + file;
}

// The script stands in double quotes so that the shell puts printf's output into it: octal 357 273
// 277 is EF BB BF.
std::string RemoveMarkCommand(const char* file_name) {
  std::string file = runtime::ShellWord(file_name);
  // In the C locale sed matches the mark's three bytes as bytes, and only at the file's start.
  return "mv " + file + " " + file +
         ".orig && LC_ALL=C sed \"1s/^$(printf '\\357\\273\\277')//\" " + file + ".orig > " + file;
}

bool TNarrowFormCheck::IsUtf16(std::string_view line, std::size_t number, bool stops) {
  if (number != 1) return false;
  std::optional<TUtf16Form> form = Utf16FormOf(line);
  if (!form) return false;
  // What the converter makes of it: a first line it cannot read stops it; one it can read goes
  // through, with nothing of the file matching the table.
  reporter_.Add(stops ? runtime::Severity::kError : runtime::Severity::kWarning,
                std::string(kind_prefix_) + "-utf16", file_name_, 1, 1, [&] {
                  return std::string(file_name_) + " seems to be " + std::string(form->what) +
                         ", but the converter reads it as text in the locale's character set: " +
                         std::string(stops ? utf16_effect_ : charset_effect_) +
                         ". Convert it with: " + ConvertCommand(file_name_, form->charset);
                });
  return true;
}

void TNarrowFormCheck::CheckCharset(std::string_view line, std::size_t number) {
  // The flag is tested first, so that lines after the reported one cost no conversion.
  if (charset_reported_ || FitsLocale(line)) return;
  charset_reported_ = true;
  std::vector<runtime::TCharsetReading> readings = runtime::CharsetReadings(line);
  // The message function refers to locals of this call, so it can run only until the call returns.
  reporter_.Add(
      runtime::Severity::kWarning, std::string(kind_prefix_) + "-charset", file_name_, number, 1,
      [&] {
        std::string message = std::string(file_name_) + " is not in the locale's character set (" +
                              nl_langinfo(CODESET) +
                              "), from this line on: " + std::string(charset_effect_) + ". ";
        // This return also guards the uses of readings[0] below.
        if (readings.empty()) return message + "Save it in the locale's character set";
        std::string seems;
        for (const runtime::TCharsetReading& reading : readings)
          seems += (seems.empty() ? "" : ", or ") + std::string(reading.charset) + " " +
                   runtime::Quoted(reading.utf8);
        message += "The line reads as " + seems + ". ";
        // Text that is already UTF-8 needs another locale rather than a conversion. Only the first
        // reading decides the advice, though the message lists them all.
        if (std::string_view(readings[0].charset) == "UTF-8")
          return message + "Run in a UTF-8 locale (LC_ALL=C.UTF-8)";
        return message + "Convert it with: " + ConvertCommand(file_name_, readings[0].charset);
      });
}

}  // namespace tabulor::check
