/*
 * Runs models of libime, Rime and the .cin readers over the candidates of each code, then turns
 * what they drop or cannot type into findings and summary counts. CheckModels feeds all three in
 * one visit of the table, finishes them, and only then hands their notes to a TModelReport. The
 * report maps entries back to source lines and gives at most one finding of a kind for a line with
 * dropped entries, while the summary counts single entries, so the two numbers can differ.
 */
#include "check/check_models.h"

#include <algorithm>

#include "ime/cin/cin_plan.h"
#include "ime/libime/phrase_rule.h"
#include "ime/libime/table_entries.h"
#include "ime/rime/dictionary_entries.h"
#include "ime/rime/encoder_rule.h"
#include "order/candidate_order.h"
#include "runtime/encoding.h"
#include "runtime/quoted_text.h"
#include "source/quoted_entry.h"

namespace tabulor::check {
namespace {

using ime::rime::RimeFate;

// Holds references and copies nothing: the path, the table and the reporter must outlive it. The
// messages are passed as callables that refer to locals of the loop they stand in, so they are
// valid only until that Add returns.
class TModelReport {
 public:
  TModelReport(TReporter& reporter, const std::string& path, const source::TLocatedTable& table)
      : reporter_(reporter), path_(path), table_(table), list_(table.entries) {}

  void LibimeDropped(const std::vector<ime::libime::TDroppedEntry>& dropped,
                     std::size_t max_length) {
    // Only the line before is remembered, so one finding a line depends on the drops of a line
    // standing next to each other. The first of them decides the reason and the severity shown for
    // the whole line.
    std::size_t last_line = 0;
    for (const ime::libime::TDroppedEntry& entry : dropped) {
      std::size_t line = table_.LineOf(entry.entry);
      if (line == last_line) continue;  // a line gets one finding of the kind
      last_line = line;
      bool repeat = entry.reason == ime::libime::DropReason::kDuplicate;
      // Only a duplicate has an original to look up; for any other reason the message gets 0 in
      // place of a line.
      std::size_t original_line = repeat ? table_.LineOf(entry.original) : 0;
      auto message = [&] {
        return "libime drops the entry " + source::QuotedEntry(list_, entry.entry) + ": " +
               ime::libime::DropMessage(entry.reason, max_length, original_line) +
               "; tabulor-fcitx5 leaves it out";
      };
      // A duplicate with the same word as its original is only a note; one whose word differs, or
      // an entry dropped for another reason, is a warning.
      if (repeat && source::SameWord(list_, entry.entry, entry.original)) {
        reporter_.Add(runtime::Severity::kNote, "fcitx5-duplicate", path_, line, 1, message);
      } else {
        reporter_.Add(runtime::Severity::kWarning, "fcitx5-left-out", path_, line, 1, message);
      }
    }
  }

  // The repeats, one finding a line naming every key of it that repeats an earlier entry.
  void RimeRepeats(const std::vector<ime::rime::TRimeNote>& notes) {
    // The header has no increment because the body moves `at`: by one past a note of another kind,
    // or past all notes of a line once its first repeat is found.
    for (std::size_t at = 0; at < notes.size();) {
      if (notes[at].reason != RimeFate::kDuplicate) {
        ++at;
        continue;
      }
      std::size_t line = table_.LineOf(notes[at].entry);
      std::vector<const ime::rime::TRimeNote*> repeats;
      // Notes of other reasons on the line are passed over but still consumed. With a repeat, a
      // key too long and a second repeat on one line, `at` moves by three and `repeats` holds two.
      // The first note tested is always a repeat, so `repeats` is never empty.
      for (; at < notes.size() && table_.LineOf(notes[at].entry) == line; ++at) {
        if (notes[at].reason == RimeFate::kDuplicate) repeats.push_back(&notes[at]);
      }
      bool exact = std::all_of(repeats.begin(), repeats.end(), [&](const auto* note) {
        return source::SameWord(list_, note->entry, note->original);
      });
      // One repeat whose word differs from its original makes the whole line a warning; it stays a
      // note only if all of them match.
      reporter_.Add(exact ? runtime::Severity::kNote : runtime::Severity::kWarning,
                    "rime-duplicate", path_, line, 1, [&] { return RepeatMessage(repeats); });
    }
  }

  void RimeNotTypable(const std::vector<ime::rime::TRimeNote>& notes,
                      const std::vector<TUntypableKey>& untypable, std::size_t max_codes) {
    std::size_t last_line = 0;
    for (const ime::rime::TRimeNote& note : notes) {
      // Repeats are in the same notes and are left to RimeRepeats.
      if (note.reason != RimeFate::kCodeNotTypable && note.reason != RimeFate::kCodeTooLong) {
        continue;
      }
      std::size_t line = table_.LineOf(note.entry);
      if (line == last_line) continue;
      last_line = line;
      // The binary search needs `untypable` sorted by entry. A key that is not found there gets
      // column 1.
      auto key = std::lower_bound(
          untypable.begin(), untypable.end(), note.entry,
          [](const TUntypableKey& known, std::uint32_t entry) { return known.entry < entry; });
      std::size_t column = key != untypable.end() && key->entry == note.entry ? key->column : 1;
      reporter_.Add(runtime::Severity::kWarning, "rime-not-typable", path_, line, column, [&] {
        return NotTypableMessage(
            note.reason, runtime::NarrowToWide(list_.Code(*list_.Added(note.entry))), max_codes);
      });
    }
  }

  void CinLeftOut(const ime::cin::TCinPlan& plan) {
    std::size_t last_line = 0;
    for (const ime::cin::TCinNote& note : plan.notes) {
      std::size_t line = table_.LineOf(note.entry);
      if (line == last_line) continue;  // a line gets one finding of the kind
      last_line = line;
      bool repeat = note.reason == ime::cin::CinFate::kDuplicate;
      auto message = [&] {
        return "the .cin readers do not all read the entry " +
               source::QuotedEntry(list_, note.entry) + " alike: " +
               ime::cin::CinWhy(note.reason, plan.max_code_length,
                                repeat ? table_.LineOf(note.original) : 0) +
               "; tabulor-cin leaves it out";
      };
      // The words are not compared here as they are for libime: a duplicate is a note whatever its
      // word.
      if (repeat) {
        reporter_.Add(runtime::Severity::kNote, "cin-duplicate", path_, line, 1, message);
      } else {
        reporter_.Add(runtime::Severity::kWarning, "cin-left-out", path_, line, 1, message);
      }
    }
  }

  void RefusedRules(const std::vector<ime::TRefusedRule>& rules, std::string_view program,
                    std::string_view kind, std::string_view reader) {
    for (const ime::TRefusedRule& rule : rules) {
      reporter_.Add(
          runtime::Severity::kWarning, kind, path_, std::max<std::size_t>(rule.line, 1), 1, [&] {
            std::string message = std::string(reader) + " refuses the rule " + rule.name + "=";
            runtime::AppendEscaped(rule.value, message);
            return message + ": " + rule.reason + "; " + std::string(program) + " leaves it out";
          });
    }
  }

 private:
  // The word is taken from the first repeat and stands for them all, so `repeats` must not be
  // empty.
  std::string RepeatMessage(const std::vector<const ime::rime::TRimeNote*>& repeats) const {
    const source::TCChar& first = *list_.Added(repeats.front()->entry);
    std::string keys;
    std::vector<std::size_t> original_lines;
    for (const ime::rime::TRimeNote* note : repeats) {
      if (!keys.empty()) keys += ", ";
      keys += runtime::Quoted(runtime::NarrowToWide(list_.Code(*list_.Added(note->entry))));
      std::size_t line = table_.LineOf(note->original);
      if (std::find(original_lines.begin(), original_lines.end(), line) == original_lines.end())
        original_lines.push_back(line);
    }
    std::string lines;
    for (std::size_t line : original_lines) {
      if (!lines.empty()) lines += ", ";
      lines += std::to_string(line);
    }
    if (repeats.size() == 1) {
      return "the entry of the word " + runtime::Quoted(list_.Word(first)) + " and the key " +
             keys + " repeats that of line " + lines +
             ": Rime keeps one, and tabulor-rime leaves this one out";
    }
    return "the entries of the word " + runtime::Quoted(list_.Word(first)) + " and the keys " +
           keys + " repeat those of lines " + lines +
           ": Rime keeps one of each, and tabulor-rime leaves these out";
  }

  static std::string NotTypableMessage(RimeFate fate, std::u16string_view key,
                                       std::size_t max_codes) {
    if (fate == RimeFate::kCodeTooLong) {
      return "the key " + runtime::Quoted(key) + " is longer than MaxCodes (" +
             std::to_string(max_codes) +
             "), at which Rime's speller commits: the entry is in Rime's dictionary but cannot "
             "be typed; raise MaxCodes or shorten the key";
    }
    // If every unit were a Rime key, `at` would equal the key's length and substr would give an
    // empty text instead of throwing.
    auto at = static_cast<std::size_t>(
        std::find_if(key.begin(), key.end(),
                     [](char16_t unit) { return !ime::rime::IsRimeKey(unit); }) -
        key.begin());
    return "the key " + runtime::Quoted(key) + " holds " + runtime::Quoted(key.substr(at, 1)) +
           ", which Rime's speller does not take as a key (it takes printable ASCII): the entry "
           "is in Rime's dictionary but cannot be typed; change the key";
  }

  TReporter& reporter_;
  const std::string& path_;
  const source::TLocatedTable& table_;
  const source::TEntryList& list_;
};

}  // namespace

void CheckModels(TReporter& reporter, const std::string& path, const source::TLocatedTable& table,
                 const std::vector<TUntypableKey>& untypable, TSummary& summary,
                 TCandidateObserver* observer) {
  const source::TEntryList& list = table.entries;
  ime::libime::TTableEntries libime(table.info, list.Words(), ime::Want::kNotes);
  ime::rime::TDictionaryEntries rime(table.info, list.Words());
  ime::cin::TCinEntries cin(table, ime::Want::kNotes);
  // Each model keeps what it keeps of the candidates of each code: libime's and the .cin
  // readers', asked for their notes alone, without moving them; Rime's, which moves those it
  // keeps to the front, last.
  order::VisitCandidates(
      list,
      [&](std::string_view code, order::TCandidate* begin, order::TCandidate* end) {
        libime.Keep(code, begin, end);
        cin.Keep(code, begin, end);
        // The observer has to see the full range before rime.Keep reorders it; afterwards the
        // candidates are no longer in the order that Candidates promises.
        if (observer != nullptr) observer->Candidates(code, begin, end);
        std::size_t kept = rime.Keep(code, begin, end);
        // The kept candidates are now the first `kept` of the range: of five with three kept, the
        // observer gets begin up to, but not including, begin + 3.
        if (observer != nullptr) observer->RimeKept(code, begin, begin + kept);
        return std::size_t{0};
      },
      1);
  // All three models must be finished before their results are read. The .cin model returns its
  // plan from Finish; the other two are asked through Notes, Size and Dropped.
  libime.Finish();
  rime.Finish();
  ime::cin::TCinPlan cin_plan = cin.Finish();
  TModelReport report(reporter, path, table);
  report.RimeNotTypable(rime.Notes(), untypable, table.info.MaxCodes);
  report.RimeRepeats(rime.Notes());
  // One warning for the whole table, placed on the line of the entry that LongestPlace gives.
  if (rime.Size().MayOutgrow()) {
    reporter.Add(runtime::Severity::kWarning, "rime-table-size", path,
                 table.LineOf(rime.Size().LongestPlace()), 1,
                 [&] { return ime::rime::TableSizeMessage(rime.Size()); });
  }
  // One list serves both programs in turn. The rules that EncoderRulesOf returns are not needed
  // here, only those it refuses.
  std::vector<ime::TRefusedRule> refused;
  ime::rime::EncoderRulesOf(table, refused);
  report.RefusedRules(refused, "tabulor-rime", "rime-refused-rule", "Rime");
  summary.rime_left_out = rime.LeftOut();
  // Counts entries, not lines: three keys of one line that cannot be typed add 3 here but give one
  // finding.
  summary.rime_not_typable = static_cast<std::size_t>(
      std::count_if(rime.Notes().begin(), rime.Notes().end(), [](const ime::rime::TRimeNote& note) {
        return ime::rime::OutcomeOf(note.reason) == ime::Outcome::kNotTypable;
      }));
  summary.rime_refused_rules = refused.size();
  // Rime's refusals have to be reported and counted before this, and without it they would be
  // reported again as libime's.
  refused.clear();
  // The length limit comes from the finished libime model, the same one that the messages about
  // dropped entries quote.
  ime::libime::PhraseRules(table.rule, ime::RuleLinesOf(table), libime.MaxLength(), refused);
  report.RefusedRules(refused, "tabulor-fcitx5", "fcitx5-refused-rule", "libime");
  report.LibimeDropped(libime.Dropped(), libime.MaxLength());
  summary.fcitx5_left_out = libime.Dropped().size();
  summary.fcitx5_refused_rules = refused.size();
  report.CinLeftOut(cin_plan);
  summary.cin_left_out = cin_plan.notes.size();
}

}  // namespace tabulor::check
