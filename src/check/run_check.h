#pragma once

namespace tabulor::check {

/// Exit status: nothing found, only warnings or notes, an error or a usage error.
enum CheckStatus { kCheckClean = 0, kCheckFindings = 1, kCheckError = 2 };

/// The whole program: the command line, the checks in the converter's order, the summary.
int RunCheck(int argc, char** argv);

}  // namespace tabulor::check
