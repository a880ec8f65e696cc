#include "ime/rime/config_text.h"

#include "runtime/hex.h"
#include "runtime/utf8.h"

namespace tabulor::ime::rime {
namespace {

// Each character of the text with its bytes; a byte that begins no well-formed character as
// U+FFFD, as Rime reads it.
template <typename Visit>
void ForEachCharacter(std::string_view utf8, Visit visit) {
  runtime::utf8::ForEachCharacter(utf8, 0xFFFD,
                                  [&visit](char32_t character, std::string_view bytes) {
                                    visit(character, bytes);
                                    return true;
                                  });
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
    std::size_t digits = 4;  // as U+ names are written: four digits at least
    while (digits < 8 && (character >> (4 * digits)) != 0) ++digits;
    named += "U+";
    runtime::AppendHex(character, digits, named);
  });
  return named;
}

}  // namespace tabulor::ime::rime
