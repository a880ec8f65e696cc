#include "fcitx5/run.h"

#include <langinfo.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "fcitx5/input_method_conf.h"
#include "fcitx5/table_plan.h"
#include "fcitx5/table_text.h"
#include "fcitx5/warnings.h"
#include "freq/frequency_list.h"
#include "runtime/companion_files.h"
#include "runtime/console.h"
#include "runtime/encoding.h"
#include "runtime/failure.h"
#include "runtime/finding.h"
#include "runtime/program_frame.h"
#include "runtime/replacement_file.h"
#include "runtime/same_file.h"
#include "runtime/text_file.h"
#include "source/located_table.h"
#include "source/source_reader.h"

namespace tabulor::fcitx5 {
namespace {

constexpr std::string_view kUsage = "usage: tabulor-fcitx5 InFileName OutBase";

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
void WriteError(std::string_view text) { runtime::TryWriteAll(STDERR_FILENO, text, "\n"); }

// What was written, on standard output, which the run needs as little.
void WriteSummary(std::string_view text) { runtime::TryWriteAll(STDOUT_FILENO, text, "\n"); }

// Where reading or writing stands, so that a failure names the file and line it happened at.
struct TPlace {
  std::string file;
  std::size_t line = 0;  ///< the line being read, from 1; 0 for the file as a whole
};

// The stable name of a failure, shown in brackets after it.
std::string_view FailureName(runtime::FailureKind kind) {
  switch (kind) {
    case runtime::FailureKind::kInOut:
      return "input-output";
    case runtime::FailureKind::kConvert:
      return "invalid-number";
    case runtime::FailureKind::kListIndex:
      return "empty-table";
    case runtime::FailureKind::kCodesetConversion:
      return "codeset";
    case runtime::FailureKind::kControlC:
    case runtime::FailureKind::kQuit:
      return "interrupted";
    case runtime::FailureKind::kOutOfMemory:
      break;
  }
  return "out-of-memory";
}

// A failure as an error at the place where it happened: "FILE:LINE:1: error: ..." where a line
// is known, "FILE: error: ..." for the file as a whole.
std::string FailureText(const TPlace& place, const runtime::Failure& failure) {
  runtime::TFinding finding{place.file,
                            place.line,
                            1,
                            runtime::Severity::kError,
                            failure.message(),
                            std::string(FailureName(failure.kind()))};
  if (place.line != 0) return runtime::FormatFinding(finding);
  std::string text = place.file.empty() ? "tabulor-fcitx5" : place.file;
  return text + ": error: " + failure.message() + " [" + finding.kind + "]";
}

// pv.txt; a number that cannot be read names its line.
void LoadFrequencies(freq::TFrequencyList& frequencies, TPlace& place) {
  place = TPlace{runtime::kFrequencyFileName, 0};
  runtime::TextFile file;
  runtime::TextOpenRead(file, runtime::kFrequencyFileName);
  try {
    freq::LoadFrequencyList(frequencies, file);
  } catch (const runtime::Failure& failure) {
    if (failure.kind() == runtime::FailureKind::kConvert) place.line = file.lines;
    throw;
  }
  runtime::TextClose(file);
}

// The source table; a read that fails names the line being read.
void ReadTable(const std::string& in_file_name, const freq::TFrequencyList& frequencies,
               source::TLocatedTable& table, TPlace& place) {
  place = TPlace{in_file_name, 0};
  source::TSourceReader reader(in_file_name);
  try {
    source::ReadLocatedTable(reader, frequencies, table);
  } catch (const runtime::Failure& failure) {
    place.line = reader.LineOfFailure(failure);
    throw;
  }
  reader.Close();
}

// In a locale whose character set is not UTF-8, the words are looked up in pv.txt in that
// character set, and those it cannot hold are missed: their candidates fall back to the
// table's order, and the key prompts may change with them.
void WarnOfTheLocale(const std::string& in_file_name) {
  if (runtime::encoding::NarrowIsUtf8()) return;
  std::string charset = nl_langinfo(CODESET);
  WriteError(runtime::FormatFinding(
      {in_file_name, 1, 1, runtime::Severity::kWarning,
       "the locale's character set is " + charset +
           ", not UTF-8: words are looked up in pv.txt in it, and those it cannot hold get the "
           "frequency 0, so their candidates keep the table's order; run with LC_ALL=C.UTF-8",
       "locale-charset"}));
}

void Convert(const std::string& in_file_name, const std::string& out_base, TPlace& place) {
  WarnOfTheLocale(in_file_name);
  freq::TFrequencyList frequencies;
  // pv.txt, then the source table with every entry's frequency and source line.
  LoadFrequencies(frequencies, place);
  source::TLocatedTable table;
  ReadTable(in_file_name, frequencies, table, place);
  frequencies.clear();
  place = TPlace{in_file_name, 0};
  if (table.entries.Count() == 0)
    throw runtime::Failure(runtime::FailureKind::kListIndex, "the table has no entries");
  // What the text table holds, and the warnings about what it leaves out.
  TTablePlan plan = PlanTable(table);
  if (plan.keys.empty()) {
    throw runtime::Failure(runtime::FailureKind::kListIndex,
                           "no key characters: UsedCodes is empty and the codes hold none");
  }
  for (const std::string& warning : PlanWarnings(in_file_name, table, plan)) {
    WriteError(warning);
  }
  // The two files, only now that nothing can stop the run before them, each written beside its
  // place and put there once both are whole.
  std::string text_path = out_base + ".txt";
  std::string conf_path = out_base + ".conf";
  place = TPlace{text_path, 0};
  runtime::TReplacementFile text(text_path);
  WriteTableText(text.File(), table.entries, plan);
  place = TPlace{conf_path, 0};
  runtime::TReplacementFile conf(conf_path);
  std::string name;
  runtime::AppendNarrowToUtf8(table.info.Name, name);
  WriteInputMethodConf(conf.File(), InputMethodFor(name, out_base, table.info.WildChar));
  place = TPlace{text_path, 0};
  text.Commit();
  place = TPlace{conf_path, 0};
  conf.Commit();
  place = TPlace{};
  WriteSummary(text_path + ": " + std::to_string(plan.data.size()) + " data lines, " +
               std::to_string(plan.prompts.size()) + " prompts, " +
               std::to_string(plan.rules.size()) + " rules; " +
               std::to_string(plan.dropped.size()) + " entries and " +
               std::to_string(plan.refused_rules.size()) + " rules left out");
  WriteSummary(conf_path + ": the input method for fcitx5");
}

// Why OutBase cannot be used, or "": it names a folder, or one of the files it names is one
// that the run reads, by whatever path.
std::string RefusedOutBase(const std::string& in_file_name, const std::string& out_base) {
  std::error_code error;
  if (out_base.back() == '/' || std::filesystem::is_directory(out_base, error)) {
    return out_base + " is a folder; OutBase names the two files, as in folder/name";
  }
  for (const char* extension : {".txt", ".conf"}) {
    std::string out = out_base + extension;
    if (runtime::SameFile(out, in_file_name)) {
      return out + " is the source table; choose another OutBase";
    }
    for (const char* input : {runtime::kFrequencyFileName, runtime::kHeaderFileName}) {
      if (runtime::SameFile(out, input)) {
        return out + " is " + input + ", which the run reads; choose another OutBase";
      }
    }
  }
  return "";
}

}  // namespace

int RunFcitx5(int argc, char** argv) {
  TPlace place;
  runtime::TProgram program;
  program.name = "tabulor-fcitx5";
  program.usage = kUsage;
  program.help = kHelp;
  program.run = [&](const runtime::TCommandLine& command) {
    const std::vector<std::string>& operands = command.operands;
    if (operands.size() != 2) {
      return runtime::RefuseCommandLine(
          program, "expected two arguments, got " + std::to_string(operands.size()));
    }
    if (operands[0].empty() || operands[1].empty()) {
      return runtime::RefuseCommandLine(program, "a file name is empty");
    }
    if (std::string refused = RefusedOutBase(operands[0], operands[1]); !refused.empty()) {
      WriteError("tabulor-fcitx5: " + refused);
      return int{runtime::kExitSevere};
    }
    Convert(operands[0], operands[1], place);
    return int{runtime::kExitSuccess};
  };
  program.report_failure = [&](const runtime::Failure& failure) {
    WriteError(FailureText(place, failure));
  };
  return runtime::RunProgram(argc, argv, program);
}

}  // namespace tabulor::fcitx5
