// The converter's run: start-up checks, then one call per stage.
#pragma once

#include <string>
#include <vector>

namespace tabulor::main {

extern std::string InFileName;
extern std::string OutFileName;

void ShowBanner();
void ShowUsage();
/// The kinds of error that stop the start-up checks with a message.
enum ErrorKind : int {
  kNoError = 0,           ///< a stop with the usage line alone
  kMissingFile = 1,       ///< "FILE NOT FIND!"
  kRefusedOverwrite = 2,  ///< "CANNOT WRITE TO THE TARGET FILE!"
};

/// The message of an error kind; "" for any other.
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
/// Exit status runtime::kExitSuccess when the conversion was completed, runtime::kExitFailure
/// when a failure ended it.
int RunTabulor(int argc, char** argv);

}  // namespace tabulor::main
