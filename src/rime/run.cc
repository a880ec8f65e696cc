/*
 * Plans the Rime dictionary for one parsed table and answers the exporter frame's questions about
 * it: what to warn of, whether to refuse, what to write and how to sum it up. The plan is made
 * once, in the constructor of TRimeFiles, and the const methods read that same plan, so the
 * warnings, the files and the counts agree. Outputs are told apart by an index that follows the
 * order of kOutputExtensions. RunRime only hands the texts, the extensions and the planning
 * function to RunExporter.
 */
#include "rime/run.h"

#include <memory>
#include <string>
#include <string_view>

#include "exporter/export_run.h"
#include "ime/rime/config_text.h"
#include "rime/dict_plan.h"
#include "rime/dict_text.h"
#include "rime/out_base.h"
#include "rime/schema_text.h"
#include "runtime/encoding.h"
#include "runtime/quoted_text.h"
#include "runtime/text_file.h"
#include "source/quoted_entry.h"

namespace tabulor::rime {
namespace {

constexpr std::string_view kUsage = "usage: tabulor-rime [--from=FORMAT] InFileName OutBase";

// The two file names repeat kOutputExtensions by hand, so a change to either has to be made in
// both.
constexpr std::string_view kHelp =
    "Converts an input-method code table (UTF-16 source table) into a dictionary and\n"
    "a schema for Rime, which every Rime front end compiles when it deploys.\n"
    "\n"
    "Reads InFileName, and pv.txt from the current directory, and writes\n"
    "  OutBase.dict.yaml    the dictionary: every entry, its frequency as weight\n"
    "  OutBase.schema.yaml  the schema, whose id is OutBase's last part\n"
    "\n"
    "Entries that Rime would drop are left out, each with a warning that names its\n"
    "source line; so are phrase rules it cannot express. Entries it cannot type are\n"
    "warned of.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit status: 0 the files were written (warnings or not), 1 a failure, 2 a bad\n"
    "command line.\n";

using ime::rime::RimeFate;

// Gives the short tag that goes with a warning's text. The last two cases leave the switch and
// share the final return, so kKept, which names no fault of an entry, would also come out as
// "code-not-typable".
std::string_view KindOf(RimeFate fate) {
  switch (fate) {
    case RimeFate::kEmptyCode:
      return "empty-code";
    case RimeFate::kCodeBreaksColumns:
      return "code-breaks-line";
    case RimeFate::kWordBreaksColumns:
      return "word-breaks-line";
    case RimeFate::kDuplicate:
      return "duplicate-entry";
    case RimeFate::kCodeTooLong:
      return "code-too-long";
    case RimeFate::kCodeNotTypable:
    case RimeFate::kKept:
      break;
  }
  return "code-not-typable";
}

// Words the fate as the end of a sentence that Warn begins with the quoted entry. "left out" and
// "kept" tell whether the entry is missing from the dictionary or only unreachable by typing.
// `max_code_length` counts only for kCodeTooLong and `original_line` only for kDuplicate; other
// fates ignore them, so a caller may pass 0 there.
std::string WhatOf(RimeFate fate, std::size_t max_code_length, std::size_t original_line) {
  switch (fate) {
    case RimeFate::kEmptyCode:
      return "left out: its code is empty";
    case RimeFate::kCodeBreaksColumns:
      return "left out: its code holds a space, a tab or a line break, which would split it";
    case RimeFate::kWordBreaksColumns:
      return "left out: its word holds a tab or a line break, which would break its line";
    case RimeFate::kDuplicate:
      return "left out: it repeats the entry of line " + std::to_string(original_line);
    case RimeFate::kCodeTooLong:
      return "kept, but Rime cannot type it: its code is longer than MaxCodes (" +
             std::to_string(max_code_length) + "), at which Rime's speller commits";
    case RimeFate::kCodeNotTypable:
    case RimeFate::kKept:
      break;
  }
  return "kept, but Rime cannot type it: its code holds a character that Rime's speller does "
         "not take (only printable ASCII)";
}

// Rime's dictionary and schema for one table.
class TRimeFiles : public exporter::TPlannedFiles {
 public:
  // Does all the planning here, before any other method can run. The table is held by reference
  // and must outlive this object, while OutBase is kept as a string of its own.
  explicit TRimeFiles(const exporter::TPlanInput& input)
      : table_(input.table), out_base_(input.out_base), plan_(PlanDictionary(input.table)) {}

  // Goes from the settings of the whole table to its single entries: WildChar, Name, refused
  // rules, entry notes, and last the size of the compiled table.
  void Warn(exporter::TWarnings& warnings) const override {
    const source::TMBInfo& info = table_.info;
    // A zero WildChar means the table sets none. Otherwise the single UTF-16 unit is viewed as a
    // text of length 1 and taken through the narrow encoding to UTF-8 for the message.
    if (info.WildChar != 0) {
      std::string wild_char;
      runtime::AppendNarrowToUtf8(runtime::WideToNarrow(std::u16string_view(&info.WildChar, 1)),
                                  wild_char);
      warnings.Warn(table_.LineOfKey("WildChar"),
                    "WildChar " + runtime::Quoted(wild_char) +
                        " is not carried over: Rime's table translator has no wildcard",
                    "wild-char");
    }
    std::string name;
    runtime::AppendNarrowToUtf8(info.Name, name);
    // The test runs on the UTF-8 form, so the conversion has to come first.
    if (ime::rime::HoldsNoncharacter(name)) {
      warnings.Warn(
          table_.LineOfKey("Name"),
          "Name " + runtime::Quoted(name) +
              " holds a noncharacter, which Rime reads as U+FFFD: the schema's name has " +
              runtime::Quoted(ime::rime::NamedNoncharacters(name)) + " instead",
          "name-noncharacter");
    }
    for (const ime::TRefusedRule& rule : plan_.refused_rules) {
      std::string message = "rule " + rule.name + "=";
      runtime::AppendEscaped(rule.value, message);
      warnings.Warn(rule.line, message + " left out: Rime cannot express it: " + rule.reason,
                    "refused-rule");
    }
    const source::TEntryList& list = table_.entries;
    for (const ime::rime::TRimeNote& note : plan_.notes) {
      const source::TCChar& entry = *list.Added(note.entry);
      // `note.original` is looked at only for a duplicate, here and in the SameWord test below,
      // where `&&` stops before it for other fates.
      bool repeat = note.reason == RimeFate::kDuplicate;
      std::string what =
          WhatOf(note.reason, plan_.max_code_length, repeat ? table_.LineOf(note.original) : 0);
      // kCodeBreaksColumns also covers codes split only by a vertical tab or a form feed. WhatOf's
      // text speaks of a space, a tab or a line break, which would send the reader looking for the
      // wrong character, so it is replaced.
      if (note.reason == RimeFate::kCodeBreaksColumns &&
          ime::rime::SplitsOnlyAtPageSpace(list.Code(entry))) {
        what = "left out: its code holds a vertical tab or a form feed, at which Rime splits it";
      }
      // A repeat of the same word and code loses nothing; one of a word written alike does.
      warnings.LeftOut(
          table_.LineOf(note.entry), "entry " + source::QuotedEntry(list, note.entry) + " " + what,
          KindOf(note.reason), repeat && source::SameWord(list, note.entry, note.original));
    }
    // The size belongs to the whole table, yet a warning needs a line: it gets that of the entry
    // LongestPlace names.
    if (plan_.size.MayOutgrow()) {
      warnings.Warn(table_.LineOf(plan_.size.LongestPlace()),
                    ime::rime::TableSizeMessage(plan_.size), "table-size");
    }
  }

  // An empty result means there is no objection. Without a single key the speller's alphabet in
  // the schema would be empty, and no code could be typed.
  std::string Refusal() const override {
    if (!plan_.keys.Alphabet().empty()) return {};
    return "no key characters: UsedCodes and the codes left in hold none that Rime's speller "
           "takes (printable ASCII)";
  }

  // Index 0 is ".dict.yaml" and the other one ".schema.yaml", as in kOutputExtensions; reordering
  // that array would put each text into the wrong file. Both branches derive the name from
  // SchemaId, since Rime finds a dictionary by the name its schema gives.
  void Write(std::size_t index, runtime::TextFile& file) const override {
    if (index == 0) {
      WriteDictionary(file, SchemaId(out_base_), table_.entries, plan_);
      return;
    }
    runtime::TextWrite(file, SchemaText(SchemaSettings(SchemaId(out_base_), table_.info, plan_)));
  }

  // Uses the same index order as Write. With 3 planned lines, 1 rule, 2 entries left out and no
  // refused rule, the dictionary's summary reads "3 entries, 1 rules; 2 entries and 0 rules left
  // out" after the path.
  std::string Summary(std::size_t index, const std::string& path) const override {
    if (index != 0) return path + ": the schema \"" + SchemaId(out_base_) + "\" for Rime";
    return path + ": " + std::to_string(plan_.lines.size()) + " entries, " +
           std::to_string(plan_.rules.size()) + " rules; " + std::to_string(plan_.left_out) +
           " entries and " + std::to_string(plan_.refused_rules.size()) + " rules left out";
  }

 private:
  const source::TLocatedTable& table_;
  std::string out_base_;
  TDictPlan plan_;
};

}  // namespace

// Designated initializers must stand in the order in which the fields are declared, so a new one
// cannot simply be added at the end.
int RunRime(int argc, char** argv) {
  return exporter::RunExporter(argc, argv,
                               {.name = "tabulor-rime",
                                .usage = kUsage,
                                .help = kHelp,
                                .extensions = kOutputExtensions,
                                .plan = exporter::PlanWith<TRimeFiles>});
}

}  // namespace tabulor::rime
