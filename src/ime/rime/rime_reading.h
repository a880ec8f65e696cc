// What Rime's compiler and speller make of one entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ime/entry_note.h"

namespace tabulor::ime::rime {

/// What Rime makes of one entry that its dictionary would hold as the line
/// "word TAB code TAB weight": the dictionary compiler's reading and the speller's typing.
enum class RimeFate : std::uint8_t {
  kKept,               ///< compiled, and typed as written
  kEmptyCode,          ///< not compiled as written: an empty code makes the compiler encode the
                       ///< word by the rules, or fail
  kCodeBreaksColumns,  ///< not compiled as written: a space, a vertical tab or a form feed
                       ///< splits the code into syllables, a tab, a line break or a zero byte
                       ///< breaks the line
  kWordBreaksColumns,  ///< not compiled as written: a tab, a line break or a zero byte
  kDuplicate,          ///< not compiled: an earlier line has the same word and code
  kCodeNotTypable,     ///< compiled, but the speller takes no key for a character of the code
  kCodeTooLong,        ///< compiled, but the speller commits once max_code_length keys are in
};

/// Whether Rime's speller takes the character as a key: printable ASCII, the space aside (which
/// selects).
constexpr bool IsRimeKey(char32_t character) { return character > U' ' && character < 0x7F; }

/// Whether the character breaks a dictionary line where it stands in a column: a tab, a line
/// break or a zero byte.
constexpr bool BreaksRimeLine(char32_t character) {
  return character == U'\t' || character == U'\n' || character == U'\r' || character == 0;
}

/// Whether Rime's dictionary compiler splits a code into syllables at the byte: the white space
/// of the C locale ("isspace") that does not break the line, a space, a vertical tab or a form
/// feed.
constexpr bool SplitsRimeCode(char32_t character) {
  return character == U' ' || character == U'\v' || character == U'\f';
}

/// Whether a code that Rime splits or breaks does so only at vertical tabs and form feeds, which
/// a reader takes for no space.
bool SplitsOnlyAtPageSpace(std::string_view code);

/// The fate of a code (UTF-8) for every word: empty, breaking, untypable or too long for a
/// speller that commits at `max_code_length` keys (0: no limit); else kKept.
RimeFate RimeCodeFate(std::string_view code, std::size_t max_code_length);

/// Whether a word breaks its dictionary line.
bool RimeWordBreaksLine(std::u16string_view word);

/// The fate of one entry by itself (a repeat needs the lines before it): what leaves it out (its
/// code, then its word), else whether its code can be typed.
RimeFate RimeEntryFate(std::u16string_view word, std::string_view code,
                       std::size_t max_code_length);

/// What the fate makes of the entry in a dictionary written for Rime.
constexpr Outcome OutcomeOf(RimeFate fate) {
  switch (fate) {
    case RimeFate::kKept:
      return Outcome::kKept;
    case RimeFate::kCodeNotTypable:
    case RimeFate::kCodeTooLong:
      return Outcome::kNotTypable;
    default:
      return Outcome::kLeftOut;
  }
}

/// Whether the fate leaves the entry out of a dictionary written for Rime.
constexpr bool LeavesOut(RimeFate fate) { return OutcomeOf(fate) == Outcome::kLeftOut; }

/// The fate of one entry by itself from its code's fate and whether its word breaks its line,
/// each found once for all the entries that share it.
constexpr RimeFate RimeEntryFate(RimeFate code_fate, bool word_breaks_line) {
  if (LeavesOut(code_fate)) return code_fate;
  return word_breaks_line ? RimeFate::kWordBreaksColumns : code_fate;
}

}  // namespace tabulor::ime::rime
