/*
 * Works out a byte of flags for each word number in one pass, so that later questions are mere
 * lookups.
 */
#include "ime/libime/word_facts.h"

#include "ime/libime/text_forms.h"
#include "runtime/utf16.h"

namespace tabulor::ime::libime {

TWordFacts::TWordFacts(const source::TWordTable& words) : facts_(words.size(), 0) {
  for (std::uint32_t word = 0; word < words.size(); ++word) {
    std::u16string_view text = words.Wide(word);
    std::u16string_view trimmed = TrimLineSpace(text);
    std::uint8_t facts = 0;
    if (trimmed.size() != text.size()) facts |= kNeedsTrim;
    if (trimmed.empty()) facts |= kEmpty;
    // Asked of the trimmed text: " \n" gets kNeedsTrim and kEmpty (3) but no kLineBreak, "a\nb"
    // just kLineBreak (4).
    if (trimmed.find(u'\n') != std::u16string_view::npos) facts |= kLineBreak;
    if (trimmed.find(u'\0') != std::u16string_view::npos) facts |= kNul;
    if (runtime::utf16::HasLoneSurrogate(trimmed)) facts |= kLoneSurrogate;
    facts_[word] = facts;
  }
}

}  // namespace tabulor::ime::libime
