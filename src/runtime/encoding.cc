/*
 * Converts text between UTF-16, the locale's character set and UTF-8. The conversions that involve
 * the locale ask State() which character set is current, then go by a method: UTF-8 and ASCII can
 * be handled in-process, other sets go through iconv. State() keeps one converter per direction
 * for the set seen last, so the locale has to be set before the first conversion that should
 * follow it. The in-process paths put "?" for a refused piece themselves, while the iconv paths
 * leave that to the converter.
 */
#include "runtime/encoding.h"

#include <langinfo.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "runtime/ascii.h"
#include "runtime/iconv_converter.h"
#include "runtime/shortcuts.h"
#include "runtime/utf16.h"
#include "runtime/utf8.h"

static_assert(std::endian::native == std::endian::little,
              "wide strings are handed to iconv as UTF-16LE");

namespace tabulor::runtime {
namespace {

using encoding::Method;

constexpr const char* kUtf16 = "UTF-16LE";

// Converters and method for the character set seen last; rebuilt when it changes.
struct TLocaleState {
  std::string charset;
  Method method = Method::kIconvPerString;
  TIconvConverter to_narrow;
  TIconvConverter to_wide;
};

// The plain build converts every string through a converter of its own.
Method MethodFor(const std::string& charset) {
  // Without the shortcuts even UTF-8 and ASCII go through iconv, so NarrowIsUtf8 and
  // AsciiConvertsInProcess are then false in every locale.
  if (!kShortcutsOn) return Method::kIconvPerString;
  if (charset == "UTF-8") return Method::kUtf8;
  if (charset == "ANSI_X3.4-1968") return Method::kAscii;
  return Method::kIconv;
}

TLocaleState& State() {
  static TLocaleState state;
  static const char* seen = nullptr;  // the name as nl_langinfo gave it last
  const char* charset = nl_langinfo(CODESET);
  // An unchanged pointer spares the string comparison; a new pointer to the same name keeps the
  // open converters.
  if (charset != seen && state.charset != charset) {
    state.charset = charset;
    // Closing is enough: Ready opens a converter again for the new set when it is next needed.
    // Left open, it would go on converting for the old one.
    state.to_narrow.Close();
    state.to_wide.Close();
  }
  seen = charset;
  state.method = MethodFor(state.charset);
  return state;
}

// iconv drops the Unicode tag characters silently where the target cannot hold them.
constexpr bool IsTagCharacter(char32_t code_point) {
  return code_point >= 0xE0000 && code_point <= 0xE007F;
}

std::string AsciiFromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    if (unit < 0x80) {
      out += static_cast<char>(unit);
      continue;
    }
    // U+1F600 (D83D DE00) thus gives one "?", as does a lone surrogate. The index has already
    // passed the low half when a tag character is dropped, so neither half leaves a mark.
    if (utf16::IsHighSurrogate(unit) && i + 1 < text.size() && utf16::IsLowSurrogate(text[i + 1])) {
      char32_t code_point = utf16::Combine(unit, text[++i]);  // a pair is one character
      if (IsTagCharacter(code_point)) continue;
    }
    out += '?';
  }
  return out;
}

// Decodes narrow text in-process; `decode` gives the length of an accepted character at the
// start of its argument (0 for none) and appends its UTF-16 form.
template <typename Decode>
std::u16string DecodeNarrow(std::string_view text, Decode decode) {
  std::u16string out;
  out.reserve(text.size());
  while (!text.empty()) {
    // A decoder that returns 0 must leave `out` untouched, since the "?" is added here; both
    // decoders below refuse before they append.
    std::size_t length = decode(text, out);
    if (length == 0) {
      length = RefusedNarrowPieceSize(text);
      out += u'?';
    }
    text.remove_prefix(length);
  }
  return out;
}

std::size_t DecodeUtf8(std::string_view text, std::u16string& out) {
  char32_t cp;
  std::size_t length = utf8::DecodeCharacter(text, cp);
  if (length == 0) return 0;
  // UTF-16 holds a character from U+10000 up as two units: U+1F600 becomes D83D, then DE00.
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    out += utf16::HighOf(cp);
    out += utf16::LowOf(cp);
  }
  return length;
}

std::size_t DecodeAscii(std::string_view text, std::u16string& out) {
  auto byte = static_cast<unsigned char>(text[0]);
  if (byte >= 0x80) return 0;
  out += static_cast<char16_t>(byte);
  return 1;
}

TIconvConverter& Ready(TIconvConverter& converter, const char* to, const char* from) {
  if (!converter.is_open()) converter.Open(to, from);
  converter.Reset();  // every string starts from the initial shift state
  return converter;
}

// The method is passed apart from the state because a caller may choose one other than the
// locale's own; the state still supplies the character set and the kept converters.
std::string ToNarrow(std::u16string_view text, TLocaleState& state, Method method) {
  switch (method) {
    case Method::kUtf8: {
      std::string out;
      utf8::AppendFromUtf16(text, out);
      return out;
    }
    case Method::kAscii:
      return AsciiFromUtf16(text);
    case Method::kIconv:
      return Ready(state.to_narrow, state.charset.c_str(), kUtf16).FromUtf16(text);
    case Method::kIconvPerString:
      break;
  }
  // A converter of its own lives for this one string and leaves the kept ones alone.
  TIconvConverter converter;
  converter.Open(state.charset.c_str(), kUtf16);
  return converter.FromUtf16(text);
}

std::u16string ToWide(std::string_view text, TLocaleState& state, Method method) {
  switch (method) {
    case Method::kUtf8:
      return DecodeNarrow(text, DecodeUtf8);
    case Method::kAscii:
      return DecodeNarrow(text, DecodeAscii);
    case Method::kIconv:
      return Ready(state.to_wide, kUtf16, state.charset.c_str()).ToUtf16(text);
    case Method::kIconvPerString:
      break;
  }
  TIconvConverter converter;
  converter.Open(kUtf16, state.charset.c_str());
  return converter.ToUtf16(text);
}

}  // namespace

bool SetLocaleFromEnvironment() {
  // Cleared first, as an ENOMEM left by an earlier call would make a locale that is merely not
  // installed look like exhausted memory.
  errno = 0;
  if (std::setlocale(LC_ALL, "") != nullptr) return true;
  // Where the C library says that memory ran out, the failure is one; without a word from it,
  // the locale counts as not installed.
  return errno != ENOMEM;
}

std::string WideToNarrow(std::u16string_view text) {
  // Empty text returns before a converter is opened, so it cannot raise the conversion failure
  // even where the character set is refused.
  if (text.empty()) return {};
  TLocaleState& state = State();
  return ToNarrow(text, state, state.method);
}

std::string WideToNarrow(std::u16string_view text, Method method) {
  if (text.empty()) return {};
  return ToNarrow(text, State(), method);
}

std::u16string NarrowToWide(std::string_view text) {
  if (text.empty()) return {};
  TLocaleState& state = State();
  return ToWide(text, state, state.method);
}

std::u16string NarrowToWide(std::string_view text, Method method) {
  if (text.empty()) return {};
  return ToWide(text, State(), method);
}

std::string WideToUtf8(std::u16string_view text) {
  std::string out;
  utf8::AppendFromUtf16(text, out);
  return out;
}

void AppendWideToUtf8(std::u16string_view text, std::string& out) {
  utf8::AppendFromUtf16(text, out);
}

void AppendNarrowToUtf8(std::string_view text, std::string& out) {
  AppendNarrowToUtf8(text, out, encoding::CurrentMethod());
}

void AppendNarrowToUtf8(std::string_view text, std::string& out, Method method) {
  if (text.empty()) return;
  // The iconv methods have no direct way to UTF-8 here, so the text passes through UTF-16.
  if (method != Method::kUtf8 && method != Method::kAscii) {
    utf8::AppendFromUtf16(NarrowToWide(text, method), out);
    return;
  }
  // Accepted characters are already their own UTF-8; refused pieces become "?".
  while (!text.empty()) {
    char32_t cp;
    std::size_t length = method == Method::kUtf8
                             ? utf8::DecodeCharacter(text, cp)
                             : (static_cast<unsigned char>(text[0]) < 0x80 ? 1 : 0);
    if (length == 0) {
      length = RefusedNarrowPieceSize(text);
      out += '?';
    } else {
      out.append(text.data(), length);
    }
    text.remove_prefix(length);
  }
}

std::string_view NarrowAsUtf8(std::string_view narrow, std::string& scratch) {
  // The result views either `narrow` or `scratch`, so it is good only while that one lives
  // unchanged; `scratch` keeps its old content when `narrow` itself is returned.
  if (IsAscii(narrow) || encoding::NarrowIsUtf8()) return narrow;
  scratch.clear();
  AppendNarrowToUtf8(narrow, scratch);
  return scratch;
}

namespace encoding {

Method CurrentMethod() { return State().method; }
bool NarrowIsUtf8() { return CurrentMethod() == Method::kUtf8; }
bool AsciiConvertsInProcess() {
  Method method = CurrentMethod();
  return method == Method::kUtf8 || method == Method::kAscii;
}

}  // namespace encoding
}  // namespace tabulor::runtime
