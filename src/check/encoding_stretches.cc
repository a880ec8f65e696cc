#include "check/encoding_stretches.h"

#include <algorithm>
#include <cstring>

#include "runtime/charset_guess.h"
#include "runtime/quoted_text.h"

namespace tabulor::check {
namespace {

constexpr char kCr = 0x0D;
constexpr char kLf = 0x0A;

// Bytes that may be text of an 8-bit or multibyte encoding: at least two (a word and a key), and
// no control character but the tab, which UTF-16 text of most scripts has in every other byte.
bool LooksNarrow(std::string_view bytes) {
  if (bytes.size() < 2) return false;
  bool controls = std::any_of(bytes.begin(), bytes.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
  });
  return !controls && !runtime::CharsetReadings(bytes).empty();
}

}  // namespace

std::string Utf16Text(std::string_view bytes) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                   static_cast<unsigned char>(bytes[i + 1]) << 8);
  }
  return runtime::Quoted(units);
}

std::vector<TSwallowedLine> FindSwallowedLines(std::string_view bytes, bool ends_in_step) {
  std::vector<TSwallowedLine> lines;
  std::size_t begin = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    // Most lines hold no CR byte at all.
    const void* cr = std::memchr(bytes.data() + i, kCr, bytes.size() - i - 1);
    if (cr == nullptr) break;
    i = static_cast<std::size_t>(static_cast<const char*>(cr) - bytes.data());
    std::string_view at = bytes.substr(i);
    if (i % 2 == 1 && at.size() >= 4 && at[1] == 0 && at[2] == kLf && at[3] == 0) {
      // Text of an odd length in another encoding, saved with the line end of UTF-16LE, puts
      // that line end out of step as a missing byte does.
      auto form = LooksNarrow(bytes.substr(begin, i - begin))
                      ? TSwallowedLine::Form::kNarrowUtf16End
                      : TSwallowedLine::Form::kShifted;
      lines.push_back({form, begin, i, i + 4});
      begin = i + 4;
      i += 3;
      continue;
    }
    if (at[1] != kLf) continue;
    // At an odd offset, the 0A begins the next unit: a zero after it makes that unit an LF.
    bool narrow = i % 2 == 0 ||
                  ((at.size() < 3 || at[2] != 0) && LooksNarrow(bytes.substr(begin, i - begin)));
    if (!narrow) continue;
    lines.push_back({TSwallowedLine::Form::kNarrow, begin, i, i + 2});
    begin = i + 2;
    ++i;
  }
  // A line that ends in step ends with its units where they began: a line end after which they
  // would be out of step was none.
  while (ends_in_step && !lines.empty() && lines.back().end % 2 == 1) lines.pop_back();
  return lines;
}

std::optional<TSwallowedLine> FindNarrowLineInStep(std::string_view bytes, std::size_t begin) {
  if (begin % 2 == 1 || begin >= bytes.size()) return std::nullopt;
  std::string_view text = bytes.substr(begin);
  if (text.find('\0') != std::string_view::npos || !LooksNarrow(text)) return std::nullopt;
  std::string reading = runtime::CharsetReadings(text)[0].utf8;
  auto beyond_ascii = std::find_if(reading.begin(), reading.end(),
                                   [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (std::find_if(beyond_ascii, reading.end(), [](char c) { return c >= 'a' && c <= 'z'; }) ==
      reading.end()) {
    return std::nullopt;
  }
  return TSwallowedLine{TSwallowedLine::Form::kNarrowUtf16End, begin, bytes.size(), bytes.size()};
}

std::string SwallowedText(std::string_view bytes, const TSwallowedLine& line) {
  std::string_view text = bytes.substr(line.begin, line.text_end - line.begin);
  if (line.form == TSwallowedLine::Form::kShifted) {
    // Its units begin where its line end's do, an odd number of bytes from the line's start.
    std::size_t skew = (line.text_end - line.begin) % 2;
    return "in UTF-16LE read in step " + Utf16Text(text.substr(skew));
  }
  std::string readings;
  for (const runtime::TCharsetReading& reading : runtime::CharsetReadings(text)) {
    readings += (readings.empty() ? "as " : " or as ") + std::string(reading.charset) + " " +
                runtime::Quoted(reading.utf8);
  }
  return readings.empty() ? "bytes of no encoding known here" : readings;
}

const char* SwallowedCharset(std::string_view bytes, const TSwallowedLine& line) {
  if (line.ConvertedLength() == 0) return nullptr;
  std::vector<runtime::TCharsetReading> readings =
      runtime::CharsetReadings(bytes.substr(line.begin, line.ConvertedLength()));
  return readings.empty() ? nullptr : readings[0].charset;
}

}  // namespace tabulor::check
