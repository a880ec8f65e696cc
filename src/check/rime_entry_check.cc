/*
 * Splits the entries whose fate is not to be kept into two paths. One that is left out of the
 * dictionary becomes a warning at once; the others are only stored with their column, and wait for
 * whoever reads Untypable(). The path is chosen by fate alone, and the one state carried between
 * warnings is the line last warned about.
 */
#include "check/rime_entry_check.h"

#include <algorithm>

#include "check/columns.h"
#include "runtime/quoted_text.h"

namespace tabulor::check {

void TRimeEntryCheck::Report(ime::rime::RimeFate fate, const TKey& key, std::u16string_view word,
                             std::size_t line) {
  if (ime::rime::LeavesOut(fate)) {
    ReportLeftOut(fate, key, word, line);
    return;
  }
  std::size_t column = std::max<std::size_t>(key.column, 1);
  // Only this fate has one unit to point at; the others keep the key's first column.
  if (fate == ime::rime::RimeFate::kCodeNotTypable && key.column != 0) {
    auto at = static_cast<std::size_t>(
        std::find_if(key.text.begin(), key.text.end(),
                     [](char16_t unit) { return !ime::rime::IsRimeKey(unit); }) -
        key.text.begin());
    // Both terms count from 1, hence the minus 1: a key at column 5 whose third unit is the bad
    // one, each unit one column wide, gives 5 + 3 - 1 = 7.
    column = key.column + WideColumn(key.text, at) - 1;
  }
  untypable_.push_back({key.entry, static_cast<std::uint32_t>(column)});
}

void TRimeEntryCheck::ReportLeftOut(ime::rime::RimeFate fate, const TKey& key,
                                    std::u16string_view word, std::size_t line) {
  // Only the last line is remembered, so the entries of a line must come one after another. Lines
  // skipped here are not counted by the reporter either.
  if (left_out_line_ == line) return;
  left_out_line_ = line;
  std::size_t column = std::max<std::size_t>(key.column, 1);
  if (fate == ime::rime::RimeFate::kWordBreaksColumns && key.column != 0) {
    auto breaks = std::find_if(word.begin(), word.end(), ime::rime::BreaksRimeLine);
    // No start column is added, since the word is taken to begin its line.
    column = WideColumn(word, static_cast<std::size_t>(breaks - word.begin()));
  }
  reporter_.Add(runtime::Severity::kWarning, "rime-left-out", path_, line, column, [&] {
    switch (fate) {
      case ime::rime::RimeFate::kEmptyCode:
        // The explicit std::string keeps the lambda's deduced return type the same in every
        // branch.
        return std::string(
            "an empty key gives an entry that Rime cannot hold (its compiler would make the code "
            "from the phrase rules, or fail): tabulor-rime leaves it out");
      case ime::rime::RimeFate::kWordBreaksColumns:
        return "the word " + runtime::Quoted(word) +
               " holds a tab, a line break or a zero character, which would break its line in "
               "Rime's dictionary: tabulor-rime leaves the entry out";
      default:
        // Told apart because the remedy differs: these characters have to go, while a space
        // between keys may stay.
        if (ime::rime::SplitsOnlyAtPageSpace(key.utf8)) {
          return "the key " + runtime::Quoted(key.text) +
                 " holds a vertical tab or a form feed, at which Rime's dictionary splits it: "
                 "tabulor-rime leaves the entry out; remove it from the key";
        }
        return "the key " + runtime::Quoted(key.text) +
               " holds a space, a tab, a line break or a zero character, which would split it in "
               "Rime's dictionary: tabulor-rime leaves the entry out; separate keys with one "
               "space";
    }
  });
}

}  // namespace tabulor::check
