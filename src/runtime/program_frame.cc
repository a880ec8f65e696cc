#include "runtime/program_frame.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "runtime/console.h"
#include "runtime/run_start.h"
#include "runtime/text_file.h"
#include "runtime/version.h"

namespace tabulor::runtime {
namespace {

// Answers --help and --version, or refuses the command line; -1 where the work is to run.
int Answer(const TProgram& program, const TCommandLine& command) {
  if (!command.error.empty()) return RefuseCommandLine(program, command.error);
  if (command.help) {
    ConsoleWrite(std::string(program.usage) + "\n" + std::string(program.help));
    return kExitSuccess;
  }
  if (command.version) {
    ConsoleWriteLine(std::string(program.name) + " " + kVersion);
    return kExitSuccess;
  }
  return -1;
}

int Run(int argc, char** argv, const TProgram& program) {
  TCommandLine command = ParseCommandLine(
      std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), program.value_options);
  int answered = Answer(program, command);
  int status = answered >= 0 ? answered : program.run(command);
  // The work is done, but what the program had to say about it did not all get out.
  return MessageLost() && status < program.failure_status ? program.failure_status : status;
}

int Report(const TProgram& program, const Failure& failure) {
  try {
    program.report_failure(failure);
  } catch (...) {  // standard error itself failed; the status still tells
  }
  return program.failure_status;
}

}  // namespace

int RefuseCommandLine(const TProgram& program, std::string_view problem) {
  std::string text = std::string(program.name) + ": " + std::string(problem) + "\n" +
                     std::string(program.usage) + "\n";
  try {
    WriteAll(STDERR_FILENO, text);
  } catch (const Failure&) {
  }
  return kExitSevere;
}

int RunProgram(int argc, char** argv, const TProgram& program) {
  bool locale_set = StartRun(argc > 0 ? argv[0] : program.name, RunKind::kCompanion);
  auto out_of_memory = [&program] {
    return Report(program, Failure(FailureKind::kOutOfMemory, "Out of memory"));
  };
  if (!locale_set) return out_of_memory();
  return CatchRunFailures([&] { return Run(argc, argv, program); },
                          [&program](const Failure& failure) { return Report(program, failure); },
                          out_of_memory);
}

}  // namespace tabulor::runtime
