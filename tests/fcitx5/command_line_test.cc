/*
 * Runs ParseCommandLine over a table of argument lists and compares the chosen action and the
 * exact problem text of each row. File names are compared just for the rows that convert, so their
 * values after help, version or an error are left open.
 */
#include "fcitx5/command_line.h"

#include <gtest/gtest.h>

namespace tabulor::fcitx5 {
namespace {

TEST(CommandLineTest, ReadsActionsAndRefusesTheRest) {
  using Action = TCommandLine::Action;
  struct Case {
    std::vector<std::string> arguments;
    Action action;
    std::string problem;
  };
  // Position matters for options: "--help" alone asks for help, but as the second of two arguments
  // it is refused as unknown.
  const Case cases[] = {
      {{"table.txt", "out"}, Action::kConvert, ""},
      {{"--help"}, Action::kHelp, ""},
      {{"-h"}, Action::kHelp, ""},
      {{"--version"}, Action::kVersion, ""},
      {{}, Action::kUsageError, "expected two arguments, got 0"},
      {{"table.txt"}, Action::kUsageError, "expected two arguments, got 1"},
      {{"a", "b", "c"}, Action::kUsageError, "expected two arguments, got 3"},
      {{"table.txt", "--help"}, Action::kUsageError, "unknown option '--help'"},
      {{"-x", "out"}, Action::kUsageError, "unknown option '-x'"},
      {{"", "out"}, Action::kUsageError, "a file name is empty"},
      {{"-", "out"}, Action::kConvert, ""},  // a lone "-" is a file name
  };
  for (const Case& c : cases) {
    std::string shown;
    // Quotes make an empty argument visible in a failure's trace.
    for (const std::string& argument : c.arguments) shown += "'" + argument + "' ";
    SCOPED_TRACE(shown);
    TCommandLine command = ParseCommandLine(c.arguments);
    EXPECT_EQ(command.action, c.action);
    EXPECT_EQ(command.problem, c.problem);
    if (c.action == Action::kConvert) {
      EXPECT_EQ(command.in_file_name, c.arguments[0]);
      EXPECT_EQ(command.out_base, c.arguments[1]);
    }
  }
}

}  // namespace
}  // namespace tabulor::fcitx5
