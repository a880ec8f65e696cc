/*
 * Finds the first reason, if any, why an entry cannot go into a Rime table. The word is tested
 * only if the code's fate does not leave the entry out.
 */
#include "writer/rime_reading.h"

#include <algorithm>

namespace tabulor::writer {

// A `max_code_length` of 0 sets no limit; with 4, a typable code of 5 bytes is too long.
RimeFate RimeCodeFate(std::string_view code, std::size_t max_code_length) {
  if (code.empty()) return RimeFate::kEmptyCode;
  bool typable = true;
  for (char byte : code) {
    auto character = static_cast<unsigned char>(byte);
    if (character == ' ' || BreaksRimeLine(character)) return RimeFate::kCodeBreaksColumns;
    // Noted but not returned yet, so that a space or line break further on takes precedence.
    if (!IsRimeKey(character)) typable = false;
  }
  if (!typable) return RimeFate::kCodeNotTypable;
  // The speller counts keys, and every key is one byte.
  if (max_code_length != 0 && code.size() > max_code_length) return RimeFate::kCodeTooLong;
  return RimeFate::kKept;
}

bool RimeWordBreaksLine(std::u16string_view word) {
  return std::any_of(word.begin(), word.end(), [](char16_t unit) { return BreaksRimeLine(unit); });
}

RimeFate RimeEntryFate(std::u16string_view word, std::string_view code,
                       std::size_t max_code_length) {
  RimeFate code_fate = RimeCodeFate(code, max_code_length);
  if (LeavesOut(code_fate)) return code_fate;
  if (RimeWordBreaksLine(word)) return RimeFate::kWordBreaksColumns;
  return code_fate;
}

}  // namespace tabulor::writer
