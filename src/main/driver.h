#pragma once

#include <string>
#include <vector>

namespace tabulor::main {

/// Exit statuses of the program.
enum ExitStatus : int {
  kExitCompleted = 0,  ///< the conversion was completed
  kExitStopped = 1,    ///< a start-up check stopped the run, or a failure ended it
};

extern std::string InFileName;
extern std::string OutFileName;

void ShowBanner();
void ShowUsage();
/// The message of an error kind: 1 a missing file, 2 a refused overwrite, else "".
std::string ErrorText(int kind);

/// Runs the start-up checks and the overwrite question on the arguments (program name not
/// included), setting both file names. Returns false when the run must stop; the reason has
/// been written to the console by then.
bool CheckParams(const std::vector<std::string>& arguments, std::string& in_file_name,
                 std::string& out_file_name);

/// Disposes of every entry and of the entry list.
void ReleaseEntries();
/// Empties every global of the run: the two lists, the description values and the file names.
/// The driver ends each run with it; tests and fuzzers call it between runs.
void ResetRun();

/// The whole program: start-up, checks, conversion; failures end in the common fatal report.
int RunTabulor(int argc, char** argv);

}  // namespace tabulor::main
