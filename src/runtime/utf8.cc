#include "runtime/utf8.h"

#include "runtime/utf16.h"

namespace tabulor::runtime::utf8 {
namespace {

// Writes the code point at `out` and returns the end of what it wrote.
char* PutCodePoint(char32_t cp, char* out) {
  if (cp < 0x80) {
    *out++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out++ = static_cast<char>(0xC0 | (cp >> 6));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (cp >> 12));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (cp >> 18));
    *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

constexpr bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

void AppendFromUtf16(std::u16string_view text, std::string& out) {
  // Room for the most a unit can take, three bytes (a pair takes four), written in place and
  // cut to what was written: no check for room at every byte.
  std::size_t start = out.size();
  out.resize(start + 3 * text.size());
  char* begin = out.data();
  char* put = begin + start;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t unit = text[i];
    if (unit < 0x80) {
      *put++ = static_cast<char>(unit);
    } else if (!utf16::IsSurrogate(unit)) {
      put = PutCodePoint(unit, put);
    } else if (utf16::IsHighSurrogate(unit) && i + 1 < text.size() &&
               utf16::IsLowSurrogate(text[i + 1])) {
      put = PutCodePoint(utf16::Combine(unit, text[i + 1]), put);
      ++i;
    } else {
      *put++ = '?';
    }
  }
  out.resize(static_cast<std::size_t>(put - begin));
}

// `code_point` is set only on success; a return of 0 leaves it untouched.
std::size_t DecodeCharacter(std::string_view bytes, char32_t& code_point) {
  if (bytes.empty()) return 0;
  auto b0 = static_cast<unsigned char>(bytes[0]);
  if (b0 < 0x80) {
    code_point = b0;
    return 1;
  }
  std::size_t length;
  char32_t min_second = 0x80, max_second = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) min_second = 0xA0;  // overlong below U+0800
    if (b0 == 0xED) max_second = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) min_second = 0x90;  // overlong below U+10000
    if (b0 == 0xF4) max_second = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  auto b1 = static_cast<unsigned char>(bytes[1]);
  if (b1 < min_second || b1 > max_second) return 0;
  // Keeps the payload bits of the lead byte: for length 3 the mask is 0x0F, so E2 gives 2.
  char32_t cp = b0 & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (!IsContinuation(b)) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  code_point = cp;
  return length;
}

namespace {

// Whether `rest`, shorter than a character, is the start of one: some continuation bytes after
// it complete it.
bool BeginsCharacter(std::string_view rest) {
  // Four bytes are enough for any character, so a failure there is not due to the cut.
  if (rest.size() >= 4) return false;
  // One pad value does not suit every lead byte: after E0 the second byte must be at least A0,
  // after F0 at least 90, while ED and F4 need a low one such as 80.
  for (char pad : {'\x80', '\x90', '\xA0', '\xBF'}) {
    std::string whole(rest);
    whole.append(4 - rest.size(), pad);
    char32_t code_point;
    // A length beyond `rest` shows that padding completed the character: E2 82 with 80 added
    // decodes as 3 bytes, more than 2.
    if (DecodeCharacter(whole, code_point) > rest.size()) return true;
  }
  return false;
}

}  // namespace

bool IsValid(std::string_view bytes, CutEnd cut_end) {
  while (!bytes.empty()) {
    if (static_cast<unsigned char>(bytes[0]) < 0x80) {  // ASCII, the most of most texts
      bytes.remove_prefix(1);
      continue;
    }
    char32_t code_point;
    std::size_t length = DecodeCharacter(bytes, code_point);
    if (length == 0) return cut_end == CutEnd::kAllowed && BeginsCharacter(bytes);
    bytes.remove_prefix(length);
  }
  return true;
}

}  // namespace tabulor::runtime::utf8
