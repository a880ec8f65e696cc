// Which entries the written source table holds, and how they are grouped into its lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ime/entry_note.h"
#include "source/entry.h"

namespace tabulor::source_format {

/// Why an entry cannot be written so that the reader gets it back.
enum class LineFault : std::uint8_t {
  kEmptyWord,      ///< a line always begins with a word of one unit at least
  kLetterInWord,   ///< a lower-case Latin letter after the word's first unit would end it there
  kLineEndInWord,  ///< a CR in the word would end the line
  kSpaceInCode,    ///< a space in the code would split it
  kLineEndInCode,  ///< a CR in the code would end the line
  kNoLeadingKey,   ///< the code would begin a line, and does not begin with a lower-case letter
};

/// The lines of the entry section: each is one word with the codes of consecutive entries of it.
/// The reader gives back the entries written, in the same order.
struct TLinePlan {
  /// The entries written, by number, in the order of addition.
  std::vector<std::uint32_t> entries;
  /// Where each line begins in `entries`; a line runs to the next one's start.
  std::vector<std::size_t> line_starts;
  /// The entries left out, in their order.
  std::vector<ime::TEntryNote<LineFault>> notes;

  std::size_t Lines() const { return line_starts.size(); }
  /// The entries of line `line`.
  std::span<const std::uint32_t> Line(std::size_t line) const;
};

/// The fault that keeps `word` from being written, if any: kEmptyWord, kLetterInWord or
/// kLineEndInWord; `fault` is set where the result is true.
bool WordFault(std::u16string_view word, LineFault& fault);
/// The same for a code: kSpaceInCode or kLineEndInCode.
bool CodeFault(std::u16string_view code, LineFault& fault);
/// Whether a code can begin a line: its first unit ends the word there.
bool BeginsLine(std::u16string_view code);

/// The lines of `list`, in the order of addition: an entry joins the line before it where it has
/// the same word, and begins a line of its own otherwise.
TLinePlan PlanLines(const source::TEntryList& list);

/// Why an entry is left out, for a warning.
std::string_view LineFaultText(LineFault fault);
/// The warning's kind.
std::string_view LineFaultKind(LineFault fault);

}  // namespace tabulor::source_format
