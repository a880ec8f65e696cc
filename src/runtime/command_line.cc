/*
 * Sorts arguments into flags, values and operands in one pass from left to right, and stops at the
 * first one it refuses, with the error set and what was read before it kept. A repeated option
 * keeps its last value.
 */
#include "runtime/command_line.h"

#include <algorithm>

namespace tabulor::runtime {
namespace {

bool TakesValue(std::string_view name, std::span<const std::string_view> value_options) {
  return std::find(value_options.begin(), value_options.end(), name) != value_options.end();
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                              std::span<const std::string_view> value_options) {
  TCommandLine command;
  bool options_end = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" is an operand; a name that begins with "-" would be a mistyped option far
    // more often than a file, and "--" lets such a name through.
    if (options_end || argument.size() < 2 || argument[0] != '-') {
      command.operands.push_back(argument);
    } else if (argument == "--") {
      options_end = true;
    } else if (argument == "--help" || argument == "-h") {
      command.help = true;
    } else if (argument == "--version") {
      command.version = true;
    } else {
      std::string_view text = std::string_view(argument).substr(argument[1] == '-' ? 2 : 1);
      auto equals = text.find('=');
      std::string_view name = text.substr(0, equals);
      // A single dash never introduces a value option: "-name" is refused even where "name" is
      // listed.
      if (argument[1] != '-' || !TakesValue(name, value_options)) {
        command.error = "unknown option '" + argument + "'";
        return command;
      }
      // The first "=" splits, so "--name=a=b" gives "a=b" and "--name=" an empty value.
      if (equals != std::string_view::npos) {
        command.values[std::string(name)] = std::string(text.substr(equals + 1));
      } else if (i + 1 < arguments.size()) {
        // The next argument is taken as it stands and skipped by the loop, so after "--name" even
        // "--" or "--help" is a value.
        command.values[std::string(name)] = arguments[++i];
      } else {
        command.error = "--" + std::string(name) + " needs a value";
        return command;
      }
    }
  }
  return command;
}

}  // namespace tabulor::runtime
