// What Rime's dictionary does to each distinct word.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "source/word_table.h"

namespace tabulor::ime::rime {

/// What the dictionary needs to know of each distinct word, found once per word rather than
/// once per entry.
class TWordForms {
 public:
  TWordForms() = default;
  explicit TWordForms(const source::TWordTable& words);

  /// The first word that is written alike: the word itself, but where half of a surrogate pair
  /// is written as "?".
  std::uint32_t Written(std::uint32_t word) const {
    if ((facts_[word] & kWrittenAsOther) == 0) return word;
    return written_as_.at(word);
  }
  /// Whether any word is written like another.
  bool AnyWrittenAlike() const { return !written_as_.empty(); }
  /// A tab, a line break or a zero unit, which would break the word's dictionary line.
  bool BreaksLine(std::uint32_t word) const { return (facts_[word] & kBreaksLine) != 0; }
  /// The bytes of the word in UTF-8, as the dictionary holds it.
  std::uint32_t Utf8Size(std::uint32_t word) const { return utf8_sizes_[word]; }
  /// One character, which carries a stem for the phrase encoder.
  bool IsCharacter(std::uint32_t word) const { return (facts_[word] & kCharacter) != 0; }

 private:
  static constexpr std::uint8_t kWrittenAsOther = 1;
  static constexpr std::uint8_t kBreaksLine = 2;
  static constexpr std::uint8_t kCharacter = 4;
  std::vector<std::uint8_t> facts_;
  std::vector<std::uint32_t> utf8_sizes_;
  std::unordered_map<std::uint32_t, std::uint32_t> written_as_;
};

}  // namespace tabulor::ime::rime
