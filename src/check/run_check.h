// tabulor-check: the program, from its command line to its exit status.
#pragma once

namespace tabulor::check {

/// The whole program, through the shared program frame: the command line, the checks in the
/// converter's order, the summary. Exit status kExitSuccess when nothing is found,
/// kExitFailure for warnings or notes only, kExitSevere for an error or a refused command line.
int RunCheck(int argc, char** argv);

}  // namespace tabulor::check
