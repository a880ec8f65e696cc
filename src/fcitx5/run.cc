#include "fcitx5/run.h"

#include <unistd.h>

#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "fcitx5/command_line.h"
#include "fcitx5/frequency_fault.h"
#include "fcitx5/input_method_conf.h"
#include "fcitx5/source_table.h"
#include "fcitx5/table_plan.h"
#include "fcitx5/table_text.h"
#include "fcitx5/warnings.h"
#include "freq/frequency_list.h"
#include "runtime/console.h"
#include "runtime/encoding.h"
#include "runtime/failure.h"
#include "runtime/fatal_report.h"
#include "runtime/finding.h"
#include "runtime/text_file.h"

namespace tabulor::fcitx5 {
namespace {

void WriteError(std::string_view text) { runtime::WriteAll(STDERR_FILENO, text, "\n"); }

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
std::string FailureText(const TReadPlace& place, runtime::FailureKind kind,
                        const std::string& message) {
  runtime::TFinding finding{place.file, place.line,
                            1,          runtime::Severity::kError,
                            message,    std::string(FailureName(kind))};
  if (place.line != 0) return runtime::FormatFinding(finding);
  std::string text = place.file.empty() ? "tabulor-fcitx5" : place.file;
  return text + ": error: " + message + " [" + finding.kind + "]";
}

void LoadFrequencies(freq::TFrequencyList& frequencies, TReadPlace& place) {
  place = TReadPlace{"pv.txt", 0};
  try {
    freq::LoadFrequencyList(frequencies);
  } catch (const runtime::Failure& failure) {
    if (failure.kind() == runtime::FailureKind::kConvert) place.line = FrequencyFaultLine();
    throw;
  }
  place = TReadPlace{};
}

void Convert(const TCommandLine& command, TReadPlace& place) {
  freq::TFrequencyList frequencies;
  // pv.txt, then the source table with every entry's frequency and source line.
  LoadFrequencies(frequencies, place);
  TSourceTable table;
  ReadSourceTable(command.in_file_name, frequencies, table, place);
  frequencies.clear();
  place = TReadPlace{command.in_file_name, 0};
  if (table.entries.Count() == 0)
    throw runtime::Failure(runtime::FailureKind::kListIndex, "the table has no entries");
  // What the text table holds, and the warnings about what it leaves out.
  TTablePlan plan = PlanTable(table);
  if (plan.keys.empty()) {
    throw runtime::Failure(runtime::FailureKind::kListIndex,
                           "no key characters: UsedCodes is empty and the codes hold none");
  }
  for (const std::string& warning : PlanWarnings(command.in_file_name, table, plan)) {
    WriteError(warning);
  }
  // The two files, only now that nothing can stop the run before them.
  std::string text_path = command.out_base + ".txt";
  std::string conf_path = command.out_base + ".conf";
  place = TReadPlace{text_path, 0};
  WriteTableText(text_path, table.entries, plan);
  place = TReadPlace{conf_path, 0};
  std::string name;
  runtime::AppendNarrowToUtf8(table.info.Name, name);
  WriteInputMethodConf(conf_path, InputMethodFor(name, command.out_base, table.info.WildChar));
  place = TReadPlace{};
  runtime::ConsoleWriteLine(text_path + ": " + std::to_string(plan.data.size()) + " data lines, " +
                            std::to_string(plan.prompts.size()) + " prompts, " +
                            std::to_string(plan.rules.size()) + " rules; " +
                            std::to_string(plan.dropped.size()) + " entries and " +
                            std::to_string(plan.refused_rules.size()) + " rules left out");
  runtime::ConsoleWriteLine(conf_path + ": the input method for fcitx5");
}

// Whether writing the text table would overwrite the source table, as "table.txt table" would.
bool WritesOverSource(const TCommandLine& command) {
  std::error_code error;
  return std::filesystem::equivalent(command.in_file_name, command.out_base + ".txt", error);
}

}  // namespace

int RunFcitx5(int argc, char** argv) {
  runtime::SetLocaleFromEnvironment();
  runtime::SetProgramName(argc > 0 ? argv[0] : "tabulor-fcitx5");
  runtime::InstallSignalHandlers();
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  TCommandLine command = ParseCommandLine(arguments);
  switch (command.action) {
    case TCommandLine::Action::kHelp:
      runtime::ConsoleWrite(HelpText());
      return kExitWritten;
    case TCommandLine::Action::kVersion:
      runtime::ConsoleWrite(VersionText());
      return kExitWritten;
    case TCommandLine::Action::kUsageError:
      WriteError("tabulor-fcitx5: " + command.problem);
      WriteError(UsageLine());
      return kExitUsage;
    case TCommandLine::Action::kConvert:
      break;
  }
  if (WritesOverSource(command)) {
    WriteError("tabulor-fcitx5: " + command.out_base +
               ".txt is the source table; choose another OutBase");
    return kExitUsage;
  }
  TReadPlace place;
  try {
    Convert(command, place);
  } catch (const runtime::Failure& failure) {
    WriteError(FailureText(place, failure.kind(), failure.message()));
    return kExitFailed;
  } catch (const std::bad_alloc&) {
    WriteError(FailureText(place, runtime::FailureKind::kOutOfMemory, "Out of memory"));
    return kExitFailed;
  } catch (const std::length_error&) {
    WriteError(FailureText(place, runtime::FailureKind::kOutOfMemory, "Out of memory"));
    return kExitFailed;
  }
  return kExitWritten;
}

}  // namespace tabulor::fcitx5
