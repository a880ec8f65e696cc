#include "check/quote.h"

#include <algorithm>

#include "runtime/encoding.h"
#include "runtime/utf8.h"

namespace tabulor::check {
namespace {

void AppendHexByte(unsigned char byte, std::string& out) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xF];
}

// Appends the escaped text, at most `limit` characters of it (a character of the text counts
// one, however it is written); returns where it stopped in `utf8`.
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
      AppendHexByte(byte, out);
      ++at;
    } else if (code_point < 0xA0) {  // a C1 control character
      for (std::size_t i = 0; i < length; ++i)
        AppendHexByte(static_cast<unsigned char>(utf8[at + i]), out);
      at += length;
    } else {
      out.append(utf8.substr(at, length));
      at += length;
    }
  }
  return at;
}

bool IsShellSafe(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("._-/+,:=@%").find(c) != std::string_view::npos;
}

// The quoted text; `more` says that the text goes on past `utf8`, which is then cut too.
std::string QuotedPart(std::string_view utf8, bool more) {
  std::string quoted;
  quoted.reserve(std::min(utf8.size(), 4 * kQuotedCharacters) + 5);
  quoted += '\'';
  std::size_t end = AppendEscapedUpTo(utf8, kQuotedCharacters, true, quoted);
  if (more || end < utf8.size()) quoted += "...";
  quoted += '\'';
  return quoted;
}

}  // namespace

void AppendEscaped(std::string_view utf8, std::string& out) {
  AppendEscapedUpTo(utf8, utf8.size(), true, out);
}

std::string EscapedControls(std::string_view utf8) {
  // Most messages hold no control character and are well-formed: they are kept as they are.
  bool clean = std::none_of(utf8.begin(), utf8.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || byte == 0xC2;  // the C1 controls begin with C2
  });
  if (clean && runtime::utf8::IsValid(utf8)) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size() + 8);
  AppendEscapedUpTo(utf8, utf8.size(), false, out);
  return out;
}

std::string Quoted(std::string_view utf8) { return QuotedPart(utf8, false); }

std::string Quoted(std::u16string_view text) {
  // Only what can be shown is converted, as a hostile line may be huge: a character takes at
  // most two units, so past that many units the text has more characters than are shown.
  constexpr std::size_t kUnits = 2 * kQuotedCharacters;
  return QuotedPart(runtime::WideToUtf8(text.substr(0, kUnits)), text.size() > kUnits);
}

std::string ShellWord(std::string_view text) {
  if (!text.empty() && std::all_of(text.begin(), text.end(), IsShellSafe)) return std::string(text);
  std::string word = "'";
  for (char c : text) {
    if (c == '\'') {
      word += "'\\''";
    } else {
      word += c;
    }
  }
  return word + "'";
}

}  // namespace tabulor::check
