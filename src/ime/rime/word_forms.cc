#include "ime/rime/word_forms.h"

#include <string>

#include "ime/rime/rime_reading.h"
#include "runtime/encoding.h"
#include "runtime/utf16.h"

namespace tabulor::ime::rime {
namespace {

bool IsOneCharacter(std::u16string_view word) {
  if (word.size() == 1) return !runtime::utf16::IsSurrogate(word[0]);
  return word.size() == 2 && runtime::utf16::IsHighSurrogate(word[0]) &&
         runtime::utf16::IsLowSurrogate(word[1]);
}

// What one look at a word's units tells: its bytes in UTF-8 (a lone surrogate written as "?"),
// whether it breaks Rime's line, and whether it holds a lone surrogate.
struct TWordScan {
  std::uint32_t utf8_size = 0;
  bool breaks_line = false;
  bool lone_surrogate = false;
};

TWordScan ScanWord(std::u16string_view text) {
  TWordScan scan;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    if (unit < 0x80) {
      scan.utf8_size += 1;
      scan.breaks_line = scan.breaks_line || BreaksRimeLine(unit);
    } else if (unit < 0x800) {
      scan.utf8_size += 2;
    } else if (runtime::utf16::IsHighSurrogate(unit) && i + 1 < text.size() &&
               runtime::utf16::IsLowSurrogate(text[i + 1])) {
      scan.utf8_size += 4;
      ++i;
    } else if (runtime::utf16::IsSurrogate(unit)) {
      scan.utf8_size += 1;
      scan.lone_surrogate = true;
    } else {
      scan.utf8_size += 3;
    }
  }
  return scan;
}

bool HasLoneSurrogate(std::u16string_view word) { return ScanWord(word).lone_surrogate; }

}  // namespace

TWordForms::TWordForms(const source::TWordTable& words)
    : facts_(words.size(), 0), utf8_sizes_(words.size(), 0) {
  std::vector<std::uint32_t> lone;
  for (std::uint32_t word = 0; word < words.size(); ++word) {
    std::u16string_view text = words.Wide(word);
    TWordScan scan = ScanWord(text);
    std::uint8_t facts = 0;
    if (scan.breaks_line) facts |= kBreaksLine;
    if (IsOneCharacter(text)) facts |= kCharacter;
    if (scan.lone_surrogate) lone.push_back(word);
    facts_[word] = facts;
    utf8_sizes_[word] = scan.utf8_size;
  }
  if (lone.empty()) return;
  // A lone half of a surrogate pair is written as "?": such a word may be written like another
  // one that holds "?" or a lone half where it does. Each of them is written as the first.
  std::unordered_map<std::string, std::uint32_t> first_written;
  for (std::uint32_t word : lone)
    first_written.emplace(runtime::WideToUtf8(words.Wide(word)), word);
  std::vector<std::pair<std::uint32_t, std::uint32_t*>> alike;  // a word, the first written alike
  for (std::uint32_t word = 0; word < words.size(); ++word) {
    std::u16string_view text = words.Wide(word);
    if (text.find(u'?') == std::u16string_view::npos && !HasLoneSurrogate(text)) continue;
    auto found = first_written.find(runtime::WideToUtf8(text));
    if (found == first_written.end()) continue;
    if (word < found->second) found->second = word;
    alike.emplace_back(word, &found->second);
  }
  for (const auto& [word, first] : alike) {
    if (*first == word) continue;
    facts_[word] |= kWrittenAsOther;
    written_as_.emplace(word, *first);
  }
}

}  // namespace tabulor::ime::rime
