/*
 * Turns the program's arguments into a TCommandLine and supplies the usage, help and version
 * texts. The parser writes nothing and opens no file: the caller acts on the action it returns. A
 * refused command line comes back with its reason in problem.
 */
#include "fcitx5/command_line.h"

namespace tabulor::fcitx5 {

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  // The action starts as kUsageError, so the refusals below set only problem.
  TCommandLine command;
  // Help and version count only as the sole argument; beside another one, "--help" is refused
  // below as an unknown option.
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    command.action = TCommandLine::Action::kHelp;
    return command;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    command.action = TCommandLine::Action::kVersion;
    return command;
  }
  for (const std::string& argument : arguments) {
    // A name that begins with "-" would be a mistyped option far more often than a file.
    if (argument.size() > 1 && argument[0] == '-') {
      command.problem = "unknown option '" + argument + "'";
      return command;
    }
  }
  if (arguments.size() != 2) {
    command.problem = "expected two arguments, got " + std::to_string(arguments.size());
    return command;
  }
  if (arguments[0].empty() || arguments[1].empty()) {
    command.problem = "a file name is empty";
    return command;
  }
  command.action = TCommandLine::Action::kConvert;
  command.in_file_name = arguments[0];
  command.out_base = arguments[1];
  return command;
}

std::string_view UsageLine() { return "usage: tabulor-fcitx5 InFileName OutBase"; }

std::string HelpText() {
  // Starts from UsageLine, so that the usage is worded in one place.
  std::string text(UsageLine());
  text +=
      "\n"
      "Converts an input-method code table (UTF-16 source table) into the text table of\n"
      "libime, which fcitx5's table engine loads once libime_tabledict has compiled it.\n"
      "\n"
      "Reads InFileName and pv.txt from the current directory, and writes\n"
      "  OutBase.txt   the table, to compile with: libime_tabledict OutBase.txt OutBase.main.dict\n"
      "  OutBase.conf  the input-method file for fcitx5\n"
      "\n"
      "Entries that libime would drop and phrase rules it would refuse are left out, each with a\n"
      "warning that names its source line.\n"
      "\n"
      "  -h, --help     show this help and exit\n"
      "      --version  show the version and exit\n"
      "\n"
      "Exit status: 0 the files were written (warnings or not), 1 a failure, 2 a bad command "
      "line.\n";
  return text;
}

std::string VersionText() { return "tabulor-fcitx5 1.0\n"; }

}  // namespace tabulor::fcitx5
