#include "check/source_encoding.h"

#include <vector>

#include "check/source_mend.h"
#include "runtime/charset_guess.h"
#include "runtime/quoted_text.h"
#include "runtime/utf8.h"

namespace tabulor::check {
namespace {

enum class Form {
  kUtf16Le,
  kUtf16Be,
  kUtf8WithMark,
  kUtf8,
  kUtf16LeNoMark,
  kUtf16BeNoMark,
  kShort,
  kOther
};

// UTF-8 text without a zero byte; the sample may end within a character.
bool IsUtf8Text(std::string_view bytes) {
  return bytes.find('\0') == std::string_view::npos &&
         runtime::utf8::IsValid(bytes, runtime::utf8::CutEnd::kAllowed);
}

Form FormOf(std::string_view bytes) {
  if (bytes.size() < 2) return Form::kShort;
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (at(0) == 0xFF && at(1) == 0xFE) return Form::kUtf16Le;
  if (at(0) == 0xFE && at(1) == 0xFF) return Form::kUtf16Be;
  if (bytes.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
    return Form::kUtf8WithMark;
  // Text that is mostly ASCII has a zero in every other byte in UTF-16.
  std::size_t even_zeros = 0, odd_zeros = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == 0) ++(i % 2 == 0 ? even_zeros : odd_zeros);
  }
  if (odd_zeros > bytes.size() / 8 && odd_zeros > even_zeros) return Form::kUtf16LeNoMark;
  if (even_zeros > bytes.size() / 8) return Form::kUtf16BeNoMark;
  if (IsUtf8Text(bytes)) return Form::kUtf8;
  return Form::kOther;
}

// The command that makes a source table of a file in `charset`, which holds the mark or not
// (`has_mark`): through UTF-8, where awk ends every line in CR LF, and the mark (written in
// UTF-8 where the file has none) becomes FF FE.
std::string ConvertCommand(const std::string& path, const char* charset, bool has_mark) {
  std::string file = runtime::ShellWord(path);
  std::string lines = std::string(kCrLfAwk) + " " + file;
  if (std::string_view(charset) != "UTF-8")
    lines = std::string("iconv -f ") + charset + " -t UTF-8 " + file + " | " + kCrLfAwk;
  std::string out = std::string(" | iconv -f UTF-8 -t UTF-16LE > ") + kConvertedTableName;
  if (has_mark) return lines + out;
  return "{ printf '\\357\\273\\277'; " + lines + "; }" + out;
}

// What the first bytes read as in another character set, cut at their last LF so that no
// character is cut; nullptr for none.
const char* OtherCharset(std::string_view bytes) {
  std::size_t last_line_feed = bytes.rfind('\n');
  if (last_line_feed != std::string_view::npos) bytes = bytes.substr(0, last_line_feed + 1);
  std::vector<runtime::TCharsetReading> readings = runtime::CharsetReadings(bytes);
  return readings.empty() ? nullptr : readings[0].charset;
}

}  // namespace

bool CheckSourceEncoding(TReporter& reporter, const std::string& path, std::string_view head) {
  // The form is told from the first 64 KiB.
  std::string_view sample = head.substr(0, 64 * 1024);
  Form form = FormOf(sample);
  if (form == Form::kUtf16Le) return true;
  std::string what;
  switch (form) {
    case Form::kShort:
      what =
          "the file is shorter than two bytes: the conversion stops with 'Read beyond end of "
          "file.'";
      break;
    case Form::kUtf16Be:
      what =
          "the file is UTF-16 big-endian; the converter reads only little-endian. Convert it "
          "with: " +
          ConvertCommand(path, "UTF-16BE", true);
      break;
    case Form::kUtf8WithMark:
      what = "the file is UTF-8 with a byte-order mark. Convert it with: " +
             ConvertCommand(path, "UTF-8", true);
      break;
    case Form::kUtf8:
      what = "the file is UTF-8 without a byte-order mark. Convert it with: " +
             ConvertCommand(path, "UTF-8", false);
      break;
    case Form::kUtf16LeNoMark:
      what = "the file is UTF-16 little-endian without its byte-order mark. Convert it with: " +
             ConvertCommand(path, "UTF-16LE", false);
      break;
    case Form::kUtf16BeNoMark:
      what = "the file is UTF-16 big-endian without a byte-order mark. Convert it with: " +
             ConvertCommand(path, "UTF-16BE", false);
      break;
    default:
      what = "the file does not begin with the UTF-16 little-endian byte-order mark (FF FE)";
      if (const char* charset = OtherCharset(sample)) {
        what += "; it reads as " + std::string(charset) +
                ". Convert it with: " + ConvertCommand(path, charset, false);
      }
      break;
  }
  reporter.Add(runtime::Severity::kError, "source-encoding", path, 1, 1, [&] {
    if (form == Form::kShort) return what;
    return "the converter reads UTF-16 little-endian with the byte-order mark and says 'File "
           "format error!', then stops with 'List index out of bounds (0)': " +
           what;
  });
  return false;
}

}  // namespace tabulor::check
