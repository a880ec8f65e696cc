// The frame of every program but the converter.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "runtime/command_line.h"
#include "runtime/exit_status.h"
#include "runtime/failure.h"

namespace tabulor::runtime {

/// What a program other than the converter tells the frame about itself.
struct TProgram {
  std::string_view name;                            ///< as the messages and --version give it
  std::string_view usage;                           ///< the one-line usage
  std::string_view help;                            ///< what --help writes after the usage line
  std::span<const std::string_view> value_options;  ///< options that take a value
  /// The work, for a command line that the frame has not answered itself; returns the exit
  /// status. A failure that it does not catch ends up in report_failure.
  std::function<int(const TCommandLine&)> run;
  /// Reports a failure that ended the work; the run then ends with failure_status.
  std::function<void(const Failure&)> report_failure;
  int failure_status = kExitFailure;
};

/// The start and the end of every program but the converter. It makes closed standard
/// descriptors valid, sets the locale and the signal handlers, answers --help and --version and
/// refuses a command line it cannot read, runs the work, and catches the converter's set of
/// failures: Failure, and memory running out. Messages that cannot be written (a full or
/// closed standard output or error) are passed over and the work goes on, but the run then ends
/// with failure_status at least. The frame never lets an exception out.
int RunProgram(int argc, char** argv, const TProgram& program);

/// Writes "NAME: problem" and the usage line to standard error; returns kExitSevere.
int RefuseCommandLine(const TProgram& program, std::string_view problem);

}  // namespace tabulor::runtime
