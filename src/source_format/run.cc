/*
 * Turns one loaded table into a source table, its pv.txt and, for a SCIM text table, header.txt.
 * SourcePaths names the files, and TSourceFiles makes every plan in its constructor; its other
 * methods only read those plans. The line plan comes first, because the frequency rows and the
 * prompt comparison are made from the entries it keeps. Warnings, refusal, contents and summaries
 * thus describe the same entries. The order of SourcePaths, the FileIndex values and the index
 * given to Writes, Write and Summary must agree.
 */
#include "source_format/run.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/export_run.h"
#include "runtime/companion_files.h"
#include "runtime/encoding.h"
#include "runtime/locked_folder.h"
#include "runtime/quoted_text.h"
#include "source/quoted_entry.h"
#include "source_format/description_plan.h"
#include "source_format/frequency_rows.h"
#include "source_format/key_prompts.h"
#include "source_format/line_plan.h"
#include "source_format/source_text.h"

namespace tabulor::source_format {
namespace {

constexpr std::string_view kUsage = "usage: tabulor-source [--from=FORMAT] InFileName OutFileName";

// The file names, the warnings' effect and the exit statuses are plain text here, so a change to
// SourcePaths or to the planned files has to be repeated in this text.
constexpr std::string_view kHelp =
    "Writes a table back as a source table (UTF-16 with its byte-order mark, CR LF\n"
    "line ends), with the pv.txt that gives its words their frequencies, so that\n"
    "tabulor and its companions read the same entries in the same order.\n"
    "\n"
    "Reads InFileName, and pv.txt from the current directory, and writes\n"
    "  OutFileName       the description values given, [Text], then one line per\n"
    "                    word with the codes of its consecutive entries\n"
    "  FOLDER/pv.txt     in OutFileName's folder: one \"word value\" row per word,\n"
    "                    in byte order, then END\n"
    "  FOLDER/header.txt for a SCIM text table: its header, with which tabulor\n"
    "                    writes that header back\n"
    "\n"
    "Entries that the source reader would read otherwise are left out, and what\n"
    "these files cannot hold is named, each with a warning that names its source\n"
    "line.\n"
    "OutFileName's folder must not be the current directory, whose pv.txt is read.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit status: 0 the files were written (warnings or not), 1 a failure, 2 a bad\n"
    "command line or OutFileName.\n";

// The files in the order of TPlannedFiles::Write.
enum FileIndex : std::size_t { kTableFile, kFrequencyFile, kHeaderFile };

// The positions are those of FileIndex. For out/t.txt, whose folder is out, the paths are
// out/t.txt, out/pv.txt and out/header.txt. The third is listed for every table; Writes tells
// later whether it applies.
std::vector<std::string> SourcePaths(const std::string& out) {
  std::string folder = runtime::FolderOf(out) + "/";
  return {out, folder + runtime::kFrequencyFileName, folder + runtime::kHeaderFileName};
}

// header.txt of a table read from a SCIM text table: its header in the locale's character set,
// each line ending in LF; nullopt for a table of another format, which has none.
struct TScimHeader {
  std::optional<std::string> text;
  /// The table's lines that the character set cannot hold, which header.txt gives as "?".
  std::vector<std::uint64_t> unheld;
};

TScimHeader ScimHeaderOf(const source::TLocatedTable& table) {
  TScimHeader header;
  if (table.scim_header.empty()) return header;
  // Given an empty string before the first line, so that text has a value exactly when the table
  // has header lines, which is what Writes tests.
  header.text.emplace();
  for (const source::TScimHeaderLine& line : table.scim_header) {
    std::string narrow = runtime::WideToNarrow(line.text);
    // Loss shows in a round trip: a line that does not come back equal from the locale's character
    // set is noted by its line number. Its narrowed form is still written, so the number of lines
    // stays the same.
    if (runtime::NarrowToWide(narrow) != line.text) header.unheld.push_back(line.line);
    *header.text += narrow;
    *header.text += '\n';
  }
  return header;
}

// The words in the frequency plan's notes are in the locale's character set; they pass through
// here before they are quoted in a warning.
std::string Utf8(std::string_view narrow) {
  std::string text;
  runtime::AppendNarrowToUtf8(narrow, text);
  return text;
}

std::string Lines(const std::vector<std::pair<std::int32_t, std::size_t>>& values) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) text += i + 1 == values.size() ? " and " : ", ";
    text += std::to_string(values[i].first) + " (line " + std::to_string(values[i].second) + ")";
  }
  return text;
}

// The source table and pv.txt of one table.
class TSourceFiles : public exporter::TPlannedFiles {
 public:
  explicit TSourceFiles(const exporter::TPlanInput& input)
      : table_(input.table),
        description_(PlanDescription(input.table)),
        lines_(PlanLines(input.table.entries)),
        rows_(PlanFrequencyRows(input.table, lines_.entries)),
        header_(ScimHeaderOf(input.table)),
        prompt_change_(FirstPromptChange(input.table, lines_.entries)) {}

  // Goes through the plans one after another, header lines first and lost frequencies last, so the
  // calls do not follow the order of the source lines.
  void Warn(exporter::TWarnings& warnings) const override {
    for (std::uint64_t line : header_.unheld) {
      warnings.Warn(line,
                    "this header line holds characters the locale's character set cannot; "
                    "header.txt gives each as '?'",
                    "header-not-carried");
    }
    if (prompt_change_) WarnOfPrompts(warnings, *prompt_change_);
    for (const TDescriptionNote& note : description_.notes) {
      warnings.Warn(note.line == 0 ? 1 : note.line,
                    std::string(note.key) + " left out: " + note.reason, "value-not-carried");
    }
    const source::TEntryList& list = table_.entries;
    for (const auto& note : lines_.notes) {
      warnings.Warn(table_.LineOf(note.entry),
                    "entry " + source::QuotedEntry(list, note.entry) +
                        " left out: " + std::string(LineFaultText(note.reason)),
                    LineFaultKind(note.reason));
    }
    for (const TFrequencyClash& clash : rows_.clashes) {
      // Reported at the line of the first value listed; the text gives that value and the others
      // with their lines.
      warnings.Warn(clash.values.front().second,
                    "word " + runtime::Quoted(Utf8(clash.word)) + " has the frequencies " +
                        Lines(clash.values) + "; pv.txt holds one a word and keeps " +
                        std::to_string(clash.kept) +
                        ", the highest, so that none of its entries is listed lower among its "
                        "code's candidates",
                    "frequency-clash");
    }
    for (const TOrderChange& change : rows_.order_changes) {
      // Reported at the entry that moves up; the line of the entry it overtakes is given in the
      // text, since a warning has one place only.
      warnings.Warn(table_.LineOf(change.entry),
                    "entry " + source::QuotedEntry(list, change.entry) + " comes before " +
                        source::QuotedEntry(list, change.overtaken) + " (line " +
                        std::to_string(table_.LineOf(change.overtaken)) +
                        ") among its code's candidates: pv.txt holds one frequency a word, and "
                        "its word gets " +
                        std::to_string(change.value) + " from its first entry",
                    "order-not-carried");
    }
    for (const TUncarriedWord& word : rows_.uncarried) {
      warnings.Warn(word.line,
                    "word " + runtime::Quoted(Utf8(word.word)) + " loses its frequency " +
                        std::to_string(word.value) +
                        ": pv.txt ends a row's word at its first space or line end, so the "
                        "word gets 0",
                    "frequency-not-carried");
    }
  }

  // The key prompts are not in header.txt: tabulor makes them of the one-key entries. One it
  // adds loses nothing.
  static void WarnOfPrompts(exporter::TWarnings& warnings, const TPromptChange& change) {
    auto quoted = [](const std::u16string& line) {
      return runtime::Quoted(runtime::WideToUtf8(line));
    };
    // An empty `given` means that the table had no prompt at this point, so this is a note and not
    // a warning, and the method ends here.
    if (change.given.empty()) {
      warnings.Add(runtime::Severity::kNote, change.line,
                   "tabulor adds the key prompt " + quoted(change.made) +
                       " and those after it, made of the one-key entries",
                   "prompt-not-carried");
      return;
    }
    // From here on the table did have a prompt. An empty `made` means that nothing takes its
    // place, shown as none without quotes so that it does not look like a prompt line.
    std::string made = change.made.empty() ? "none" : quoted(change.made);
    warnings.Warn(change.line,
                  "key prompt " + quoted(change.given) +
                      " is not carried: tabulor makes the prompts of the one-key entries, and "
                      "writes " +
                      made + " in its place (those after it may differ too)",
                  "prompt-not-carried");
  }

  // An empty string means no objection. The test is on the entries kept and not on those read, so
  // a table whose entries were all left out is refused just as an empty one is.
  std::string Refusal() const override {
    if (!lines_.entries.empty()) return {};
    return "no entry is left that the source reader reads back alike";
  }

  // The source table and pv.txt are written for every table; only header.txt depends on the
  // table's format.
  bool Writes(std::size_t index) const override {
    return index != kHeaderFile || header_.text.has_value();
  }

  void Write(std::size_t index, runtime::TextFile& file) const override {
    switch (index) {
      case kTableFile:
        WriteSourceTable(file, description_, lines_, table_.entries);
        break;
      case kFrequencyFile:
        WriteFrequencyRows(file, rows_);
        break;
      default:
        // Only for an index that Writes accepts: without that check, a table with no SCIM header
        // would have an empty optional dereferenced here.
        runtime::TextWrite(file, *header_.text);
        break;
    }
  }

  std::string Summary(std::size_t index, const std::string& path) const override {
    switch (index) {
      case kTableFile:
        // Entries and lines differ where consecutive entries share a word: three codes of one word
        // count as three entries on one line.
        return path + ": " + std::to_string(lines_.entries.size()) + " entries on " +
               std::to_string(lines_.Lines()) + " lines; " + std::to_string(lines_.notes.size()) +
               " entries left out";
      case kFrequencyFile:
        return path + ": " + std::to_string(rows_.rows.size()) + " words";
      default:
        return path + ": the SCIM header's " + std::to_string(table_.scim_header.size()) + " lines";
    }
  }

 private:
  // Held by reference, so the table must outlive this object; Warn, Write and Summary still read
  // it.
  const source::TLocatedTable& table_;
  TDescriptionPlan description_;
  // Members are initialised in the order declared here, whatever the constructor's list says. This
  // one must stay before rows_ and prompt_change_, whose initialisers read lines_.entries.
  TLinePlan lines_;
  TFrequencyRows rows_;
  TScimHeader header_;
  std::optional<TPromptChange> prompt_change_;
};

}  // namespace

// What sets this program apart is in this record: its texts, the function that names the files and
// the plan type. The operand name given here should match the one in kUsage.
int RunSourceFormat(int argc, char** argv) {
  return exporter::RunExporter(argc, argv,
                               {.name = "tabulor-source",
                                .usage = kUsage,
                                .help = kHelp,
                                .paths = SourcePaths,
                                .out_name = "OutFileName",
                                .plan = exporter::PlanWith<TSourceFiles>});
}

}  // namespace tabulor::source_format
