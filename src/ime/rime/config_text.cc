#include "ime/rime/config_text.h"

#include <cstdio>

#include "runtime/utf8.h"

namespace tabulor::ime::rime {
namespace {

// Calls `visit` with each piece of the text: a character and its bytes, or a byte that begins
// no well-formed character and the character 0xFFFD.
template <typename Visit>
void ForEachCharacter(std::string_view utf8, Visit visit) {
  while (!utf8.empty()) {
    char32_t character = 0;
    std::size_t size = runtime::utf8::DecodeCharacter(utf8, character);
    if (size == 0) {
      character = 0xFFFD;
      size = 1;
    }
    visit(character, utf8.substr(0, size));
    utf8.remove_prefix(size);
  }
}

}  // namespace

bool HoldsNoncharacter(std::string_view utf8) {
  bool holds = false;
  ForEachCharacter(utf8, [&](char32_t character, std::string_view) {
    holds = holds || IsNoncharacter(character);
  });
  return holds;
}

std::string NamedNoncharacters(std::string_view utf8) {
  std::string named;
  ForEachCharacter(utf8, [&](char32_t character, std::string_view bytes) {
    if (!IsNoncharacter(character)) {
      named += bytes;
      return;
    }
    char name[12];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
    named += name;
  });
  return named;
}

}  // namespace tabulor::ime::rime
