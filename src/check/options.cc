/*
 * Turns the arguments into a TCheckOptions in one pass from left to right. A bad argument fills
 * `error` and ends the pass at once, leaving what was set before it.
 */
#include "check/options.h"

#include <string_view>

namespace tabulor::check {

TCheckOptions ParseOptions(const std::vector<std::string>& arguments) {
  constexpr std::string_view kMaxPerKind = "--max-per-kind=";
  TCheckOptions options;
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument.rfind(kMaxPerKind, 0) == 0) {
      std::string_view number = std::string_view(argument).substr(kMaxPerKind.size());
      // Nine digits at most keep the value at 999999999 or below, so that std::stoul neither
      // overflows nor throws.
      if (number.empty() || number.size() > 9 ||
          number.find_first_not_of("0123456789") != std::string_view::npos) {
        options.error = "--max-per-kind needs a whole number, not '" + std::string(number) + "'";
        return options;
      }
      options.max_per_kind = std::stoul(std::string(number));
    } else if (argument.size() > 1 && argument[0] == '-') {
      options.error = "unknown option '" + argument + "'";
      return options;
    } else if (options.in_file_name.empty()) {
      // A lone `-` also lands here, since an option needs more than one character.
      options.in_file_name = argument;
    } else {
      options.error = "one InFileName only";
      return options;
    }
  }
  // Help or version excuses a missing file name, but not a bad argument, which has already
  // returned above.
  if (!options.help && !options.version && options.in_file_name.empty()) {
    options.error = "no InFileName given";
  }
  return options;
}

}  // namespace tabulor::check
