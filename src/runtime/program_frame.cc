#include "runtime/program_frame.h"

#include <unistd.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/console.h"
#include "runtime/encoding.h"
#include "runtime/fatal_report.h"
#include "runtime/standard_descriptors.h"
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
  FillClosedStandardDescriptors(true);  // before anything can open a file
  ForgetLostMessages();
  bool locale_set = SetLocaleFromEnvironment();
  SetProgramName(argc > 0 ? argv[0] : program.name);
  InstallSignalHandlers();
  InstallTerminationHandlers();
  MakeConsoleOptional();
  try {
    if (!locale_set) throw std::bad_alloc();
    return Run(argc, argv, program);
  } catch (const Failure& failure) {
    return Report(program, failure);
  } catch (const std::bad_alloc&) {
    return Report(program, Failure(FailureKind::kOutOfMemory, "Out of memory"));
  } catch (const std::length_error&) {  // a string or list asked for more than can exist
    return Report(program, Failure(FailureKind::kOutOfMemory, "Out of memory"));
  }
}

}  // namespace tabulor::runtime
