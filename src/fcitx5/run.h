#pragma once

namespace tabulor::fcitx5 {

/// Exit statuses of tabulor-fcitx5.
enum ExitStatus : int {
  kExitWritten = 0,  ///< both files were written, with or without warnings
  kExitFailed = 1,   ///< a failure ended the run; neither file was written
  kExitUsage = 2,    ///< the command line was refused
};

/// The whole program: the command line, the reading, the two files; every failure is reported
/// here, naming the file and line it happened at.
int RunFcitx5(int argc, char** argv);

}  // namespace tabulor::fcitx5
