#pragma once

#include <string>
#include <string_view>

namespace tabulor {

/// Remembers the program's name (argv[0] after its last "/") for the fatal report.
void SetProgramName(std::string_view argv0);

/// Builds the text of the common fatal report, cut to 1,023 bytes.
std::string FormatFatalReport(std::string_view kind_name, std::string_view program,
                              const void* address, std::string_view message);

/// Writes the fatal report for a failure to standard error in one write.
void WriteFatalReport(std::string_view kind_name, const void* address, std::string_view message);

/// Makes SIGINT and SIGQUIT end the run through the fatal report, and SIGPIPE a write failure.
void InstallSignalHandlers();

}  // namespace tabulor
