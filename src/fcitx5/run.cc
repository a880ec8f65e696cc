#include "fcitx5/run.h"

#include <string>
#include <string_view>

#include "fcitx5/input_method_conf.h"
#include "fcitx5/table_plan.h"
#include "fcitx5/table_text.h"
#include "fcitx5/warnings.h"
#include "freq/frequency_list.h"
#include "runtime/atomic_file.h"
#include "runtime/encoding.h"
#include "runtime/failure.h"
#include "runtime/joint_commit.h"
#include "runtime/locked_folder.h"
#include "source/located_table.h"
#include "writer/export_run.h"

namespace tabulor::fcitx5 {
namespace {

constexpr std::string_view kUsage = "usage: tabulor-fcitx5 InFileName OutBase";

// What follows OutBase in the names of the text table and of the input-method file.
constexpr std::string_view kExtensions[] = {".txt", ".conf"};

constexpr std::string_view kHelp =
    "\n"
    "Converts an input-method code table (UTF-16 source table) into the text table of\n"
    "libime, which fcitx5's table engine loads once libime_tabledict has compiled it.\n"
    "\n"
    "Reads InFileName and pv.txt from the current directory, and writes\n"
    "  OutBase.txt   the table, to compile with: libime_tabledict OutBase.txt OutBase.main.dict\n"
    "  OutBase.conf  the input-method file for fcitx5\n"
    "\n"
    "Entries that libime would drop and phrase rules it would refuse are left out, each with a\n"
    "warning that names its source line.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit status: 0 the files were written (warnings or not), 1 a failure, 2 a bad command "
    "line.\n";

// Warnings and the report of a failure: where standard error cannot take them, the run goes on
// without them, and its exit status tells the rest.
void Convert(const std::string& in_file_name, const std::string& out_base,
             writer::TExportPlace& place) {
  freq::TFrequencyList frequencies;
  // pv.txt, then the source table with every entry's frequency and source line.
  writer::LoadFrequencies(frequencies, place);
  source::TLocatedTable table;
  writer::ReadTable(in_file_name, frequencies, table, place);
  frequencies.clear();
  place = writer::TExportPlace{in_file_name, 0};
  if (table.entries.Count() == 0)
    throw runtime::Failure(runtime::FailureKind::kListIndex, "the table has no entries");
  // What the text table holds, and the warnings about what it leaves out.
  TTablePlan plan = PlanTable(table);
  if (plan.keys.empty()) {
    throw runtime::Failure(runtime::FailureKind::kListIndex,
                           "no key characters: UsedCodes is empty and the codes hold none");
  }
  for (const std::string& warning : PlanWarnings(in_file_name, table, plan)) {
    writer::WriteWarning(warning);
  }
  // The two files, only now that nothing can stop the run before them, each written beside its
  // place and put there once both are whole.
  std::string text_path = out_base + std::string(kExtensions[0]);
  std::string conf_path = out_base + std::string(kExtensions[1]);
  place = writer::TExportPlace{text_path, 0};
  runtime::TLockedFolder folder(runtime::FolderOf(text_path));  // one run at a time into it
  runtime::TAtomicFile text(text_path);
  WriteTableText(text.File(), table.entries, plan);
  text.Close();
  place = writer::TExportPlace{conf_path, 0};
  runtime::TAtomicFile conf(conf_path);
  std::string name;
  runtime::AppendNarrowToUtf8(table.info.Name, name);
  WriteInputMethodConf(conf.File(), InputMethodFor(name, out_base, table.info.WildChar));
  conf.Close();
  runtime::TAtomicFile* files[] = {&text, &conf};
  runtime::CommitTogether(folder, files, [&place](const std::string& path) { place = {path, 0}; });
  place = writer::TExportPlace{};
  writer::WriteSummary(text_path + ": " + std::to_string(plan.data.size()) + " data lines, " +
                       std::to_string(plan.prompts.size()) + " prompts, " +
                       std::to_string(plan.rules.size()) + " rules; " +
                       std::to_string(plan.dropped.size()) + " entries and " +
                       std::to_string(plan.refused_rules.size()) + " rules left out");
  writer::WriteSummary(conf_path + ": the input method for fcitx5");
}

}  // namespace

int RunFcitx5(int argc, char** argv) {
  writer::TExporter exporter;
  exporter.name = "tabulor-fcitx5";
  exporter.usage = kUsage;
  exporter.help = kHelp;
  exporter.extensions = kExtensions;
  exporter.convert = Convert;
  return writer::RunExporter(argc, argv, exporter);
}

}  // namespace tabulor::fcitx5
