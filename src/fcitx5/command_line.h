#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tabulor::fcitx5 {

/// What the command line asks for.
struct TCommandLine {
  enum class Action { kConvert, kHelp, kVersion, kUsageError };
  Action action = Action::kUsageError;
  std::string in_file_name;
  std::string out_base;
  std::string problem;  ///< why the command line was refused, for kUsageError
};

/// Reads the arguments (program name not included): "--help", "--version", or the source table
/// and the base name of the two files to write.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

/// The one-line usage.
std::string_view UsageLine();
/// The text --help writes.
std::string HelpText();
/// The text --version writes.
std::string VersionText();

}  // namespace tabulor::fcitx5
