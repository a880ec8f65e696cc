// The checks of the entry lines, line by line as the converter reads them.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "check/check_frequencies.h"
#include "check/check_models.h"
#include "check/line_repeats.h"
#include "check/reporter.h"
#include "check/rime_entry_check.h"
#include "check/summary.h"
#include "ime/rime/rime_reading.h"
#include "ime/scim/table_reading.h"
#include "source/description.h"
#include "source/entry.h"
#include "source/located_table.h"

namespace tabulor::check {

/// The checks of the entry lines, one line at a time as the converter reads them, and what is
/// found once all are read: the words' frequencies and the key prompts.
class TEntryCheck {
 public:
  TEntryCheck(TReporter& reporter, const std::string& path, const ime::scim::TKeyRules& rules,
              const TFrequencyCheck& frequencies, TSummary& summary);

  /// The entries that the reader makes of the entry lines.
  source::TEntryList& List() { return list_; }
  /// What the description tells the checks of the entries: the values, and the rules.
  void Describe(const source::TMBInfo& info, const source::TMBRule& rule);
  /// Description line `line` gave the value kept for `kept_key`.
  void KeepValueLine(std::string_view kept_key, std::uint64_t line) {
    table_.KeepKeyLine(kept_key, line);
  }
  /// One line after "[Text]", numbered from 1 in the file, whose entries the list has from
  /// `first_entry` on, `entry_count` of them.
  void CheckLine(std::u16string_view line, std::size_t number, std::size_t first_entry,
                 std::size_t entry_count);
  /// Reports what needs every line: words absent from pv.txt, and, where the conversion reads
  /// the whole file (`read_whole`), the key prompts. Where it does not, the words have not
  /// been given their frequencies, which are looked up here.
  void Finish(bool read_whole);

 private:
  /// What all the entries of one word share, found again on each of its lines: a few scans of
  /// a short word cost less than a look into a table of every word.
  struct TWordCheck {
    bool blank = false;  ///< holds a space or a tab
    bool lone_surrogate = false;
    bool unmappable = false;        ///< the locale's character set cannot hold it
    bool breaks_rime_line = false;  ///< a tab, a line break or a zero unit
    std::uint32_t utf8_size = 0;
    std::uint32_t joined_at = 0;  ///< where a key-like character joins the word, or 0
  };

  /// One key of a line and its entry.
  struct TKey {
    std::u16string_view text;  ///< as the line holds it
    std::string_view code;     ///< as the converter writes it, in the locale's character set
    std::string_view utf8;     ///< the code in UTF-8
    std::size_t column = 0;    ///< where the key begins on the line
    std::uint32_t entry = 0;   ///< the entry's number in the list
  };

  /// The frequency is looked up for all words at once when every line is read; until then each
  /// entry keeps what its fate with SCIM and IBus would be if the frequency alone decided.
  enum TFrequencyFate : std::uint8_t {
    kScimClean = 1,    ///< SCIM keeps the entry as it is, if the frequency fits
    kIbusKept = 2,     ///< IBus keeps it, if the frequency is not negative
    kIbusChanged = 4,  ///< IBus imports it otherwise, if the frequency is not negative
  };

  TWordCheck FactsOf(std::u16string_view word, std::size_t utf8_size) const;
  /// The frequencies of all words, and what they decide for the entries.
  void CountFrequencies();
  void ReportRepeats();
  void CheckWord(const TWordCheck& facts, std::u16string_view word);
  /// One key of the line.
  void CheckKey(const TKey& key, std::string_view word_utf8, std::u16string_view word);
  void ReportNoEntry(std::u16string_view line);
  /// Whether the line being checked gave `key` before; keeps it otherwise.
  bool KeySeenOnLine(std::u16string_view key);
  void ReportRepeatedKey(std::u16string_view key, std::size_t column);
  void KeepForPrompts(std::string_view code, std::u16string_view word);
  void CheckPrompts();
  /// The lines of one key prompt, as SCIM and IBus read them; `note` reports on its entry.
  template <typename Note>
  void CheckPromptLines(std::u16string_view prompt, Note& note);

  template <typename MakeMessage>
  void Warn(std::string_view kind, std::size_t column, MakeMessage message) {
    reporter_.Add(runtime::Severity::kWarning, kind, path_, line_number_, column, message);
  }

  TReporter& reporter_;
  const std::string& path_;
  const ime::scim::TKeyRules& rules_;
  const TFrequencyCheck& frequencies_;
  TSummary& summary_;
  bool narrow_is_utf8_;
  bool ascii_in_process_;
  std::size_t line_number_ = 0;
  std::u16string_view line_;
  source::TLocatedTable table_;  // the entries, with the lines of the values and entries
  source::TEntryList& list_ = table_.entries;
  std::vector<std::uint8_t> frequency_fates_;  // by entry number, TFrequencyFate bits
  std::uint32_t words_checked_ = 0;            // the words of the lines checked
  TLineRepeats repeats_;
  TRimeEntryCheck rime_;
  // The keys of the line being checked: a few in a list, more in a set as well.
  std::vector<std::u16string_view> keys_on_line_;
  std::unordered_set<std::u16string_view> many_keys_on_line_;
  std::string code_utf8_;
  std::string word_utf8_;
  // The entries the key prompts depend on: those of keys of one byte, with one of no key and
  // one for each first byte of the longer keys, and the source line of each.
  source::TEntryList prompt_entries_;
  std::vector<std::size_t> prompt_lines_;  // by entry number
  std::bitset<256> long_first_bytes_;
  bool have_empty_code_ = false;
};

}  // namespace tabulor::check
