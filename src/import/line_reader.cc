#include "import/line_reader.h"

#include <unistd.h>

#include <cstring>
#include <utility>

#include "import/byte_search.h"
#include "runtime/failure.h"
#include "runtime/hex.h"
#include "runtime/shortcuts.h"
#include "runtime/utf8.h"

namespace tabulor::import {

// What makes a line no text line, and whether it can be taken as it stands: the offsets of its
// first zero byte, of the first byte that does not begin a well-formed UTF-8 character, and of
// its first CR; npos for each where there is none. Seen in one pass over the line, which ends at
// a zero; past an ill-formed byte only a zero and a CR are looked for.
struct TLineFaults {
  std::size_t zero = std::string_view::npos;
  std::size_t ill_formed = std::string_view::npos;
  std::size_t carriage_return = std::string_view::npos;
};

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The code point of a three-byte character at `at` whose lead byte needs no check of the
// second byte's range (E1 to EC, EE, EF: most of the Chinese characters), or 0 for any other.
inline char32_t CommonThreeBytes(std::string_view text, std::size_t at) {
  if (at + 2 >= text.size()) return 0;
  auto lead = static_cast<unsigned char>(text[at]);
  auto second = static_cast<unsigned char>(text[at + 1]);
  auto third = static_cast<unsigned char>(text[at + 2]);
  if (lead < 0xE1 || lead > 0xEF || lead == 0xED || (second & 0xC0) != 0x80 ||
      (third & 0xC0) != 0x80) {
    return 0;
  }
  return (char32_t{lead & 0x0Fu} << 12) | (char32_t{second & 0x3Fu} << 6) | (third & 0x3Fu);
}

// Whether the bytes at `at`, of which there are four, begin a character that CommonThreeBytes
// takes: a lead byte E1 to EF but for ED, and two continuation bytes.
inline bool IsCommonThreeBytes(std::string_view text, std::size_t at) {
  std::uint32_t bytes = 0;
  std::memcpy(&bytes, text.data() + at, sizeof bytes);
  std::uint32_t lead = bytes & 0xFF;
  return (bytes & 0xC0C0F0) == 0x8080E0 && lead != 0xE0 && lead != 0xED;
}

// The top bits of the bytes of `word` that are not plain ASCII text (those from 0x80, a zero, a
// CR): the lowest bit set is that of the first of them. Blanks and codes are passed over eight
// bytes at a time.
constexpr std::uint64_t UnplainBytes(std::uint64_t word) {
  return (word & kHighBits) | ZeroBytes(word) | BytesOf(word, '\r');
}

// Finds the faults of `text` (TLineFaults) into `faults`; with `kToLineFeed`, only of the bytes
// before its first LF, whose offset it gives (npos where there is none), so that a line is
// found and checked in one pass. No character runs across an LF, which continues none.
template <bool kToLineFeed>
std::size_t ScanLine(std::string_view text, TLineFaults& faults) {
  // Where the line ends, from `from` on.
  auto line_end = [text](std::size_t from) {
    return kToLineFeed ? text.find('\n', from) : std::string_view::npos;
  };
  for (std::size_t at = 0; at < text.size();) {
    if (at + 8 <= text.size()) {
      std::uint64_t word = EightBytes(text, at);
      std::uint64_t unplain = UnplainBytes(word) | (kToLineFeed ? BytesOf(word, '\n') : 0);
      if (unplain == 0) {
        at += 8;
        continue;
      }
      at += FirstMarkedByte(unplain);
    }
    auto byte = static_cast<unsigned char>(text[at]);
    if (kToLineFeed && byte == '\n') return at;
    if (byte == 0) {
      faults.zero = at;
      return line_end(at);
    }
    if (byte < 0x80) {
      if (byte == '\r' && faults.carriage_return == std::string_view::npos) {
        faults.carriage_return = at;
      }
      ++at;
      continue;
    }
    if (CommonThreeBytes(text, at) != 0) {
      // Words are runs of Chinese characters, each seen with one load where four bytes are left.
      do {
        at += 3;
      } while (at + 4 <= text.size() ? IsCommonThreeBytes(text, at)
                                     : CommonThreeBytes(text, at) != 0);
      continue;
    }
    char32_t code_point = 0;
    std::size_t length = runtime::utf8::DecodeCharacter(text.substr(at), code_point);
    if (length == 0) {
      std::size_t end = line_end(at);
      std::string_view line = text.substr(0, end);
      faults.ill_formed = at;
      faults.zero = line.find('\0', at);
      if (faults.carriage_return == std::string_view::npos) {
        faults.carriage_return = line.find('\r', at);
      }
      return end;
    }
    at += length;
  }
  return std::string_view::npos;
}

TLineFaults FaultsOf(std::string_view text) {
  TLineFaults faults;
  ScanLine<false>(text, faults);
  return faults;
}

}  // namespace

TLineReader::TLineReader(const std::string& path, TReadContext& context)
    : path_(path), context_(context) {
  context_.place = TReadPlace{path, 0};
  TOpenedTable* opened = std::exchange(context_.opened, nullptr);
  if (opened == nullptr) {
    runtime::TextOpenRead(file_, path);
    return;
  }
  file_.path = path;
  file_.descriptor = opened->fd.get();
  file_.owned = std::move(opened->fd);
  file_.buffer.resize(runtime::kFileBufferSize);
  file_.state = runtime::TextFile::State::kReading;
  if (opened->head_taken) {
    // A pipe's first bytes are read already: they are the first the buffer gives.
    std::memcpy(file_.buffer.data(), opened->head.data(), opened->head.size());
    file_.fill = opened->head.size();
  }
}

TLineReader::~TLineReader() {
  if (file_.state != runtime::TextFile::State::kClosed) {
    try {
      runtime::TextClose(file_);
    } catch (const runtime::Failure&) {
      // A failure on the way is the one that counts.
    }
  }
}

bool TLineReader::ViewLine(std::string_view& line, TLineFaults& faults) {
  if (!runtime::kShortcutsOn) return false;
  std::string_view buffered(file_.buffer.data() + file_.position, file_.fill - file_.position);
  std::size_t lf = ScanLine<true>(buffered, faults);
  if (lf == std::string_view::npos) return false;
  std::string_view text = buffered.substr(0, lf);
  bool crlf = text.ends_with('\r');
  if (crlf) {
    text.remove_suffix(1);
    // The CR that ends the line is no part of it.
    if (faults.carriage_return == text.size()) faults.carriage_return = std::string_view::npos;
  }
  // A CR inside the line is dropped from it, which the file's own reading does.
  if (faults.carriage_return != std::string_view::npos &&
      (faults.zero == std::string_view::npos || faults.carriage_return < faults.zero)) {
    return false;
  }
  file_.position += lf + 1;
  file_.line_ended_in_crlf = crlf;
  ++file_.lines;
  line = text;
  return true;
}

bool TLineReader::Next(std::string_view& line) {
  if (runtime::TextAtEnd(file_)) return false;
  context_.place.line = file_.lines + 1;
  TLineFaults faults;
  if (!ViewLine(line, faults)) {
    line = runtime::TextNextLine(file_, storage_);
    faults = FaultsOf(line);
  }
  if (file_.lines == 1 && line.starts_with(kUtf8Mark)) {
    line.remove_prefix(kUtf8Mark.size());
    faults = FaultsOf(line);
  }
  if (line.size() > kLongestLine) {
    Refuse("the line is " + std::to_string(line.size()) + " bytes long, more than the " +
           std::to_string(kLongestLine) + " a table line may have");
  }
  if (faults.zero != std::string_view::npos) {
    Refuse("byte " + std::to_string(faults.zero + 1) +
           " of the line is zero, which no text line holds: the table must be UTF-8 text, not "
           "UTF-16 or binary data");
  }
  if (std::size_t bad = faults.ill_formed; bad != std::string_view::npos && !MendSurrogates(line)) {
    Refuse("byte " + std::to_string(bad + 1) + " of the line (0x" +
           runtime::Hex(static_cast<unsigned char>(line[bad]), 2) +
           ") is not UTF-8; the table must be UTF-8 text");
  }
  return true;
}

void TLineReader::WarnOfCutLastLine() {
  std::size_t size = runtime::TextFileSize(file_);
  char last = '\n';
  if (size == 0 || ::pread(file_.descriptor, &last, 1, static_cast<off_t>(size - 1)) != 1 ||
      last == '\n') {
    return;
  }
  context_.Warn(path_, file_.lines, 1,
                "the last line has no line end: the file may have been cut short here; the line "
                "is read as it stands",
                "no-line-end");
}

void TLineReader::Close() {
  runtime::TextClose(file_);
  context_.place.line = 0;
}

bool TLineReader::MendSurrogates(std::string_view& line) {
  mended_.clear();
  for (std::size_t at = 0; at < line.size();) {
    auto byte = static_cast<unsigned char>(line[at]);
    char32_t code_point = 0;
    std::size_t length =
        byte < 0x80 ? 1 : runtime::utf8::DecodeCharacter(line.substr(at), code_point);
    if (length != 0) {
      mended_.append(line.substr(at, length));
      at += length;
      continue;
    }
    // ED A0..AF xx ED B0..BF xx: a high and a low surrogate, each in three bytes.
    auto unit = [&](std::size_t from, unsigned char low, unsigned char high) -> int {
      if (from + 3 > line.size()) return -1;
      auto b0 = static_cast<unsigned char>(line[from]);
      auto b1 = static_cast<unsigned char>(line[from + 1]);
      auto b2 = static_cast<unsigned char>(line[from + 2]);
      if (b0 != 0xED || b1 < low || b1 > high || (b2 & 0xC0) != 0x80) return -1;
      return ((b1 & 0x0F) << 6) | (b2 & 0x3F);
    };
    int high = unit(at, 0xA0, 0xAF);
    int low = unit(at + 3, 0xB0, 0xBF);
    if (high < 0 || low < 0) return false;
    char32_t character =
        0x10000 + ((static_cast<char32_t>(high) << 10) | static_cast<char32_t>(low));
    mended_ += static_cast<char>(0xF0 | (character >> 18));
    mended_ += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    mended_ += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    mended_ += static_cast<char>(0x80 | (character & 0x3F));
    at += 6;
  }
  if (!warned_of_surrogates_) {
    warned_of_surrogates_ = true;
    context_.Warn(path_, file_.lines, 1,
                  "a character beyond U+FFFF is written as its two surrogates (CESU-8), not as "
                  "UTF-8; read as the character they stand for, here and on later lines",
                  "surrogate-pair");
  }
  line = mended_;
  return true;
}

void TLineReader::Refuse(const std::string& reason) const {
  throw runtime::Failure(runtime::FailureKind::kInOut, "File format error! " + reason);
}

bool AppendUtf8AsUtf16(std::string_view text, std::u16string& out, std::size_t& bad) {
  // No character takes more units than bytes: the units are written in room made at once.
  std::size_t start = out.size();
  out.resize(start + text.size());
  char16_t* put = out.data() + start;
  auto finish = [&](bool well_formed) {
    out.resize(static_cast<std::size_t>(put - out.data()));
    return well_formed;
  };
  for (std::size_t at = 0; at < text.size();) {
    auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      *put++ = byte;
      ++at;
      continue;
    }
    if (char32_t common = CommonThreeBytes(text, at); common != 0) {
      *put++ = static_cast<char16_t>(common);
      at += 3;
      continue;
    }
    char32_t code_point = 0;
    std::size_t length = runtime::utf8::DecodeCharacter(text.substr(at), code_point);
    if (length == 0) {
      bad = at;
      return finish(false);
    }
    if (code_point < 0x10000) {
      *put++ = static_cast<char16_t>(code_point);
    } else {
      code_point -= 0x10000;
      *put++ = static_cast<char16_t>(0xD800 + (code_point >> 10));
      *put++ = static_cast<char16_t>(0xDC00 + (code_point & 0x3FF));
    }
    at += length;
  }
  return finish(true);
}

}  // namespace tabulor::import
