/*
 * Rewrites UTF-8 text so that it fits on one line, appending to a string the caller owns.
 * AppendEscapedUpTo walks the text character by character and picks the written form of each.
 * AppendEscapedControls scans the bytes first and enters that walk only when something may need
 * escaping.
 */
#include "runtime/escaped_text.h"

#include <algorithm>

#include "runtime/hex.h"
#include "runtime/utf8.h"

namespace tabulor::runtime {
namespace {

void AppendHexByte(unsigned char byte, std::string& out) {
  out += "\\x";
  AppendHex(byte, 2, out);
}

}  // namespace

// The limit counts characters but the result is a byte offset, so a result below utf8.size() means
// that the limit cut the text short.
std::size_t AppendEscapedUpTo(std::string_view utf8, std::size_t limit, bool escape_backslash,
                              std::string& out) {
  std::size_t at = 0;
  for (std::size_t shown = 0; at < utf8.size() && shown < limit; ++shown) {
    auto byte = static_cast<unsigned char>(utf8[at]);
    if (byte < 0x80) {
      ++at;
      if (byte == '\n') {
        out += "\\n";
      } else if (byte == '\r') {
        out += "\\r";
      } else if (byte == '\t') {
        out += "\\t";
      } else if (byte < 0x20 || byte == 0x7F) {
        AppendHexByte(byte, out);
      } else if (byte == '\\' && escape_backslash) {
        out += "\\\\";
      } else {
        out += static_cast<char>(byte);
      }
      continue;
    }
    char32_t code_point = 0;
    std::size_t length = runtime::utf8::DecodeCharacter(utf8.substr(at), code_point);
    if (length == 0) {
      // Only one byte is consumed here, so decoding resumes at the very next byte and a good
      // character after a stray one is kept.
      AppendHexByte(byte, out);
      ++at;
    } else if (code_point < 0xA0) {  // a C1 control character
      // Each byte gets its own escape: U+0085 becomes \xC2\x85, yet counts once towards the limit.
      for (std::size_t i = 0; i < length; ++i)
        AppendHexByte(static_cast<unsigned char>(utf8[at + i]), out);
      at += length;
    } else if (runtime::utf8::IsNoncharacter(code_point)) {  // shown as "\uFFFE", "\U0010FFFF"
      out += code_point > 0xFFFF ? "\\U" : "\\u";
      AppendHex(code_point, code_point > 0xFFFF ? 8 : 4, out);
      at += length;
    } else {
      out.append(utf8.substr(at, length));
      at += length;
    }
  }
  return at;
}

void AppendEscapedControls(std::string_view utf8, std::string& out) {
  // Most messages hold no control character and are well-formed: they are kept as they are.
  bool clean = std::none_of(utf8.begin(), utf8.end(), [](char c) {
    // The test may flag harmless text, which only costs the slower walk: U+00A9 (C2 A9) is flagged
    // and still comes out unchanged.
    auto byte = static_cast<unsigned char>(c);
    // The C1 controls begin with C2, the noncharacters with EF or F0 to F4.
    return byte < 0x20 || byte == 0x7F || byte == 0xC2 || byte == 0xEF || byte >= 0xF0;
  });
  // The scan lets stray bytes such as 0x80 pass, hence the validity check.
  if (clean && runtime::utf8::IsValid(utf8)) {
    out.append(utf8);
    return;
  }
  // A character takes at least one byte, so this limit never cuts the text.
  AppendEscapedUpTo(utf8, utf8.size(), false, out);
}

std::string EscapedControls(std::string_view utf8) {
  std::string out;
  AppendEscapedControls(utf8, out);
  return out;
}

}  // namespace tabulor::runtime
