#include "rime/run.h"

#include <unistd.h>

#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rime/convert.h"
#include "rime/out_base.h"
#include "runtime/console.h"
#include "runtime/encoding.h"
#include "runtime/failure.h"
#include "runtime/fatal_report.h"
#include "runtime/finding.h"
#include "runtime/text_file.h"

namespace tabulor::rime {
namespace {

constexpr std::string_view kUsage = "usage: tabulor-rime InFileName OutBase";

void WriteError(std::string_view text) { runtime::WriteAll(STDERR_FILENO, text, "\n"); }

std::string HelpText() {
  std::string text(kUsage);
  text +=
      "\n"
      "Converts an input-method code table (UTF-16 source table) into a dictionary and a\n"
      "schema for Rime, which every Rime front end compiles when it deploys.\n"
      "\n"
      "Reads InFileName and pv.txt from the current directory, and writes\n"
      "  OutBase.dict.yaml    the dictionary: every entry, its frequency as weight\n"
      "  OutBase.schema.yaml  the schema, whose id is OutBase's last part\n"
      "\n"
      "Entries that Rime would drop are left out, each with a warning that names its source\n"
      "line; so are phrase rules it cannot express. Entries it cannot type are warned of.\n"
      "\n"
      "  -h, --help     show this help and exit\n"
      "      --version  show the version and exit\n"
      "\n"
      "Exit status: 0 the files were written (warnings or not), 1 a failure, 2 a bad command "
      "line.\n";
  return text;
}

// What the command line asks for.
struct TCommandLine {
  enum class Action { kConvert, kHelp, kVersion, kUsageError };
  Action action = Action::kUsageError;
  std::string in_file_name;
  std::string out_base;
  std::string problem;  // why the command line was refused, for kUsageError
};

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  TCommandLine command;
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    command.action = TCommandLine::Action::kHelp;
    return command;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    command.action = TCommandLine::Action::kVersion;
    return command;
  }
  for (const std::string& argument : arguments) {
    // A name that begins with "-" would be a mistyped option far more often than a file.
    if (argument.size() > 1 && argument[0] == '-') {
      command.problem = "unknown option '" + argument + "'";
      return command;
    }
  }
  if (arguments.size() != 2) {
    command.problem = "expected two arguments, got " + std::to_string(arguments.size());
    return command;
  }
  if (arguments[0].empty() || arguments[1].empty()) {
    command.problem = "a file name is empty";
    return command;
  }
  command.in_file_name = arguments[0];
  command.out_base = arguments[1];
  command.problem = OutBaseRefusal(command.in_file_name, command.out_base);
  if (command.problem.empty()) command.action = TCommandLine::Action::kConvert;
  return command;
}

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
  std::string text = place.file.empty() ? "tabulor-rime" : place.file;
  return text + ": error: " + message + " [" + finding.kind + "]";
}

}  // namespace

int RunRime(int argc, char** argv) {
  runtime::SetLocaleFromEnvironment();
  runtime::SetProgramName(argc > 0 ? argv[0] : "tabulor-rime");
  runtime::InstallSignalHandlers();
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  TCommandLine command = ParseCommandLine(arguments);
  switch (command.action) {
    case TCommandLine::Action::kHelp:
      runtime::ConsoleWrite(HelpText());
      return kExitWritten;
    case TCommandLine::Action::kVersion:
      runtime::ConsoleWrite("tabulor-rime 1.0\n");
      return kExitWritten;
    case TCommandLine::Action::kUsageError:
      WriteError("tabulor-rime: " + command.problem);
      WriteError(kUsage);
      return kExitUsage;
    case TCommandLine::Action::kConvert:
      break;
  }
  TReadPlace place;
  try {
    ConvertForRime(command.in_file_name, command.out_base, place);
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

}  // namespace tabulor::rime
