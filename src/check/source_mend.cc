/*
 * Builds the text of a shell pipeline and runs nothing itself: a stage that writes the file's
 * bytes with the listed runs converted, an optional stage for the line ends, then the redirection.
 */
#include "check/source_mend.h"

#include "runtime/quoted_text.h"

namespace tabulor::check {

std::string SourceMendCommand(const std::string& path, const TSourceMend& mend) {
  std::string file = runtime::ShellWord(path);
  std::string bytes;  // a command that writes the file's bytes, the conversions made
  if (mend.conversions.empty()) {
    bytes = "cat " + file;
  } else {
    bytes = "{ ";
    std::uint64_t at = 0;  // the bytes up to here are written
    // Offsets must ascend without overlap, or the unsigned conversion.offset - at wraps. tail
    // counts from 1: one run at offset 10, length 4 gives head -c 10, tail -c +11 cut to 4 bytes,
    // then tail -c +15.
    for (const TSourceMend::TConversion& conversion : mend.conversions) {
      bytes += at == 0 ? "head -c " + std::to_string(conversion.offset) + " " + file
                       : "tail -c +" + std::to_string(at + 1) + " " + file + " | head -c " +
                             std::to_string(conversion.offset - at);
      bytes += "; tail -c +" + std::to_string(conversion.offset + 1) + " " + file + " | head -c " +
               std::to_string(conversion.length) + " | iconv -f " + conversion.charset +
               " -t UTF-16LE; ";
      at = conversion.offset + conversion.length;
    }
    bytes += "tail -c +" + std::to_string(at + 1) + " " + file + "; }";
  }
  std::string out = std::string(" > ") + kMendedTableName;
  if (!mend.line_ends) return bytes + out;
  return bytes + " | iconv -f UTF-16LE -t UTF-8 | " + kCrLfAwk + " | iconv -f UTF-8 -t UTF-16LE" +
         out;
}

}  // namespace tabulor::check
