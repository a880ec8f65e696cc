#include "rime/yaml_text.h"

#include "runtime/hex.h"
#include "runtime/utf8.h"

namespace tabulor::rime {
namespace {

// Whether YAML needs the character escaped inside double quotes.
constexpr bool NeedsEscape(char32_t character) {
  return character < 0x20 || character == 0x7F || character == 0x85 || character == 0x2028 ||
         character == 0x2029 || character == 0xFEFF;
}

std::string Escaped(char32_t character) {
  if (character <= 0xFF) return "\\x" + runtime::Hex(character, 2);
  return "\\u" + runtime::Hex(character, 4);
}

}  // namespace

std::string YamlQuoted(std::string_view utf8) {
  std::string quoted = "\"";
  while (!utf8.empty()) {
    char32_t character = 0;
    std::size_t size = runtime::utf8::DecodeCharacter(utf8, character);
    if (size == 0) {  // no well-formed character: what a reader would make of it is unknown
      quoted += "\\uFFFD";
      // Dropping a single byte keeps the loop moving and lets decoding resume at the very next
      // one.
      utf8.remove_prefix(1);
      continue;
    }
    if (character == U'"' || character == U'\\') {
      quoted += '\\';
      quoted += static_cast<char>(character);
    } else if (NeedsEscape(character)) {
      quoted += Escaped(character);
    } else {
      quoted.append(utf8.substr(0, size));
    }
    utf8.remove_prefix(size);
  }
  return quoted + "\"";
}

}  // namespace tabulor::rime
