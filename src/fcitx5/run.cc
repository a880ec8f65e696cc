/*
 * Converts one source table into a text table and an input-method file, on the exporters' shared
 * frame. RunFcitx5 hands the frame the program's texts, the file extensions and a way to make a
 * TFcitx5Files. That object works out the whole plan in its constructor, and its other methods
 * only read the plan, so the warnings, the refusal, the written files and the summaries all agree.
 * The file index they take follows the order of kExtensions: 0 is the text table, 1 the
 * input-method file.
 */
#include "fcitx5/run.h"

#include <memory>
#include <string>
#include <string_view>

#include "exporter/export_run.h"
#include "fcitx5/input_method_conf.h"
#include "fcitx5/table_plan.h"
#include "fcitx5/table_text.h"
#include "runtime/encoding.h"
#include "source/quoted_entry.h"

namespace tabulor::fcitx5 {
namespace {

constexpr std::string_view kUsage = "usage: tabulor-fcitx5 [--from=FORMAT] InFileName OutBase";

// What follows OutBase in the names of the text table and of the input-method file.
constexpr std::string_view kExtensions[] = {".txt", ".conf"};

constexpr std::string_view kHelp =
    "\n"
    "Converts an input-method code table (UTF-16 source table) into the text table of\n"
    "libime, which fcitx5's table engine loads once libime_tabledict has compiled it.\n"
    "\n"
    "Reads InFileName, and pv.txt from the current directory, and writes\n"
    "  OutBase.txt   the table, to compile with\n"
    "                libime_tabledict OutBase.txt OutBase.main.dict\n"
    "  OutBase.conf  the input-method file for fcitx5\n"
    "\n"
    "Entries that libime would drop and phrase rules it would refuse are left out,\n"
    "each with a warning that names its source line.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit status: 0 the files were written (warnings or not), 1 a failure, 2 a bad\n"
    "command line.\n";

// libime's text table and fcitx5's input-method file for one table.
class TFcitx5Files : public exporter::TPlannedFiles {
 public:
  // The plan is made here, before anything is asked of the object. It refers to entries by number,
  // so the methods need the table beside it to get at words, codes and lines.
  explicit TFcitx5Files(const exporter::TPlanInput& input)
      : table_(input.table), out_base_(input.out_base), plan_(PlanTable(input.table)) {}

  // Refused rules come first, then the dropped entries in the order the plan holds them. Each
  // warning carries a kind beside its message.
  void Warn(exporter::TWarnings& warnings) const override {
    for (const ime::TRefusedRule& rule : plan_.refused_rules) {
      warnings.Warn(
          rule.line,
          "rule " + rule.name + "=" + rule.value + " left out: libime refuses it: " + rule.reason,
          "refused-rule");
    }
    const source::TEntryList& list = table_.entries;
    for (const ime::libime::TDroppedEntry& dropped : plan_.dropped) {
      bool repeat = dropped.reason == ime::libime::DropReason::kDuplicate;
      std::string message = "entry " + source::QuotedEntry(list, dropped.entry) + " left out: " +
                            ime::libime::DropMessage(dropped.reason, plan_.max_length,
                                                     repeat ? table_.LineOf(dropped.original) : 0);
      std::string_view kind = ime::libime::DropKind(dropped.reason);
      // A repeat of the same word and code loses nothing; one of a word written alike does.
      warnings.LeftOut(table_.LineOf(dropped.entry), std::move(message), kind,
                       repeat && source::SameWord(list, dropped.entry, dropped.original));
    }
  }

  std::string Refusal() const override {
    // The keys come from UsedCodes or, failing that, from the codes themselves, so an empty set
    // means that neither gave one. The empty string returned otherwise stands for no refusal.
    if (!plan_.keys.empty()) return {};
    return "no key characters: UsedCodes is empty and the codes hold none";
  }

  void Write(std::size_t index, runtime::TextFile& file) const override {
    if (index == 0) {
      WriteTableText(file, table_.entries, plan_);
      return;
    }
    std::string name;
    // InputMethodFor takes its name in UTF-8, while the description holds narrow text. An empty
    // name is passed on as it is, and the method is then named after the last part of out_base:
    // "out/abc" gives "abc".
    runtime::AppendNarrowToUtf8(table_.info.Name, name);
    WriteInputMethodConf(file, InputMethodFor(name, out_base_, table_.info.WildChar));
  }

  std::string Summary(std::size_t index, const std::string& path) const override {
    if (index != 0) return path + ": the input method for fcitx5";
    // The counts are sizes of the plan's lists, not a tally of lines written. Prompts are counted
    // apart from the data lines, though both stand under "[Data]" in the file.
    return path + ": " + std::to_string(plan_.data.size()) + " data lines, " +
           std::to_string(plan_.prompts.size()) + " prompts, " +
           std::to_string(plan_.rules.size()) + " rules; " + std::to_string(plan_.dropped.size()) +
           " entries and " + std::to_string(plan_.refused_rules.size()) + " rules left out";
  }

 private:
  // Held by reference, so the table must outlive this object.
  const source::TLocatedTable& table_;
  std::string out_base_;
  TTablePlan plan_;
};

}  // namespace

int RunFcitx5(int argc, char** argv) {
  return exporter::RunExporter(argc, argv,
                               {.name = "tabulor-fcitx5",
                                .usage = kUsage,
                                .help = kHelp,
                                .extensions = kExtensions,
                                .plan = exporter::PlanWith<TFcitx5Files>});
}

}  // namespace tabulor::fcitx5
