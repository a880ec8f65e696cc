// The fatal report that ends a run, and the signal handlers that give it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tabulor::runtime {

/// Remembers the program's name (argv[0] after its last "/") for the fatal report.
void SetProgramName(std::string_view argv0);

/// The longest fatal report; a longer one is cut there.
inline constexpr std::size_t kMaxReport = 1023;

/// Builds the text of the common fatal report into `buffer`; returns its length.
std::size_t FormatFatalReport(std::string_view kind_name, std::string_view program,
                              const void* address, std::string_view message,
                              char (&buffer)[kMaxReport + 1]);
/// The same text as a string.
std::string FormatFatalReport(std::string_view kind_name, std::string_view program,
                              const void* address, std::string_view message);

/// Writes the fatal report for a failure to standard error in one write, without allocating.
void WriteFatalReport(std::string_view kind_name, const void* address,
                      std::string_view message) noexcept;

/// Makes SIGINT and SIGQUIT end the run through the fatal report, and SIGPIPE and SIGXFSZ
/// write failures.
void InstallSignalHandlers();
/// Makes SIGTERM and SIGHUP end the run as SIGINT does (the files not committed yet removed,
/// exit status 1), each with a report of its own; a signal that is ignored from the start (nohup)
/// stays ignored.
void InstallTerminationHandlers();

}  // namespace tabulor::runtime
