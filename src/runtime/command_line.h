// The programs' command lines.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tabulor::runtime {

/// A command line as the programs read it: "--help" or "-h", "--version", options that take a
/// value ("--name=N" or "--name N"), and operands; "--" ends the options.
struct TCommandLine {
  bool help = false;
  bool version = false;
  std::map<std::string, std::string, std::less<>> values;  ///< by option name, without "--"
  std::vector<std::string> operands;
  std::string error;  ///< why the command line cannot be used; empty when it can
};

/// Reads the arguments (program name not included). `value_options` names the options that
/// take a value, without "--"; any other argument that begins with "-" is refused.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                              std::span<const std::string_view> value_options = {});

}  // namespace tabulor::runtime
