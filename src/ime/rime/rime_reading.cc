#include "ime/rime/rime_reading.h"

#include <algorithm>

namespace tabulor::ime::rime {

RimeFate RimeCodeFate(std::string_view code, std::size_t max_code_length) {
  if (code.empty()) return RimeFate::kEmptyCode;
  // Nearly every code is made of keys, told by one look at each byte.
  auto is_key = [](char byte) { return IsRimeKey(static_cast<unsigned char>(byte)); };
  if (!std::all_of(code.begin(), code.end(), is_key)) {
    for (char byte : code) {
      auto character = static_cast<unsigned char>(byte);
      if (SplitsRimeCode(character) || BreaksRimeLine(character))
        return RimeFate::kCodeBreaksColumns;
    }
    return RimeFate::kCodeNotTypable;
  }
  // The speller counts keys, and every key is one byte.
  if (max_code_length != 0 && code.size() > max_code_length) return RimeFate::kCodeTooLong;
  return RimeFate::kKept;
}

bool SplitsOnlyAtPageSpace(std::string_view code) {
  bool page_space = false;
  for (char byte : code) {
    auto character = static_cast<unsigned char>(byte);
    if (character == ' ' || BreaksRimeLine(character)) return false;
    page_space = page_space || SplitsRimeCode(character);
  }
  return page_space;
}

bool RimeWordBreaksLine(std::u16string_view word) {
  return std::any_of(word.begin(), word.end(), [](char16_t unit) { return BreaksRimeLine(unit); });
}

RimeFate RimeEntryFate(std::u16string_view word, std::string_view code,
                       std::size_t max_code_length) {
  RimeFate code_fate = RimeCodeFate(code, max_code_length);
  // A code that leaves the entry out spares the look at the word.
  if (LeavesOut(code_fate)) return code_fate;
  return RimeEntryFate(code_fate, RimeWordBreaksLine(word));
}

}  // namespace tabulor::ime::rime
