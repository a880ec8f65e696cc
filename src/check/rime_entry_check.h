// What Rime's dictionary and speller make of each entry by itself, for the checks of any table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_models.h"
#include "check/reporter.h"
#include "ime/rime/rime_reading.h"

namespace tabulor::check {

/// Reports, entry by entry, what leaves an entry out of the dictionary that tabulor-rime
/// writes (one finding of the kind a line), and keeps the keys that Rime cannot type for the
/// report of the models, which knows whether the entry repeats another.
class TRimeEntryCheck {
 public:
  /// One key of an entry: as the table holds it, its code in UTF-8, where it begins on its
  /// line (0 where the columns are not known: every finding then names column 1) and the
  /// entry's number in the list.
  struct TKey {
    std::u16string_view text;
    std::string_view utf8;
    std::size_t column = 0;
    std::uint32_t entry = 0;
  };

  TRimeEntryCheck(TReporter& reporter, const std::string& path)
      : reporter_(reporter), path_(path) {}

  /// The longest code that Rime's speller takes (MaxCodes).
  void SetMaxCodes(std::size_t max_codes) { max_codes_ = max_codes; }

  /// The entry of `key` and `word` at `line`; `breaks_line` tells whether the word holds what
  /// would break its line in Rime's dictionary.
  void Check(const TKey& key, std::u16string_view word, bool breaks_line, std::size_t line) {
    ime::rime::RimeFate fate =
        ime::rime::RimeEntryFate(ime::rime::RimeCodeFate(key.utf8, max_codes_), breaks_line);
    if (fate != ime::rime::RimeFate::kKept) Report(fate, key, word, line);
  }

  /// The keys Rime cannot type, in entry order.
  const std::vector<TUntypableKey>& Untypable() const { return untypable_; }

 private:
  void Report(ime::rime::RimeFate fate, const TKey& key, std::u16string_view word,
              std::size_t line);
  void ReportLeftOut(ime::rime::RimeFate fate, const TKey& key, std::u16string_view word,
                     std::size_t line);

  TReporter& reporter_;
  const std::string& path_;
  std::size_t max_codes_ = 0;
  std::vector<TUntypableKey> untypable_;
  std::size_t left_out_line_ = 0;  // the last line given a rime-left-out finding
};

}  // namespace tabulor::check
