#pragma once

namespace tabulor::rime {

/// Exit statuses of tabulor-rime.
enum ExitStatus : int {
  kExitWritten = 0,  ///< both files were written, with or without warnings
  kExitFailed = 1,   ///< a failure ended the run; neither file was written
  kExitUsage = 2,    ///< the command line was refused
};

/// The whole program: the command line, the conversion; every failure is reported here, naming
/// the file and line it happened at.
int RunRime(int argc, char** argv);

}  // namespace tabulor::rime
