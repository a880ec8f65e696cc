/*
 * Runs argument lists through ParseCommandLine and compares the flags, option values, operands and
 * error text it returns. Options and operands may be mixed until "--", after which everything is
 * an operand.
 */
#include "runtime/command_line.h"

#include <gtest/gtest.h>

namespace tabulor::runtime {
namespace {

TEST(CommandLineTest, ReadsOptionsValuesAndOperands) {
  struct Case {
    std::vector<std::string> arguments;
    bool help;
    bool version;
    std::string max;  ///< the value of --max, "" for none
    std::vector<std::string> operands;
    std::string error;
  };
  // A value may follow "=" or be the next argument, so in "--max", "3", "t" the 3 is not an
  // operand.
  const Case cases[] = {
      {{"table.txt", "out"}, false, false, "", {"table.txt", "out"}, ""},
      {{"--help"}, true, false, "", {}, ""},
      {{"table.txt", "-h"}, true, false, "", {"table.txt"}, ""},
      {{"--version"}, false, true, "", {}, ""},
      {{"--max=3", "t"}, false, false, "3", {"t"}, ""},
      {{"--max", "3", "t"}, false, false, "3", {"t"}, ""},
      {{"--max="}, false, false, "", {}, ""},
      {{"--max"}, false, false, "", {}, "--max needs a value"},
      {{"-x", "out"}, false, false, "", {}, "unknown option '-x'"},
      {{"--other=1"}, false, false, "", {}, "unknown option '--other=1'"},
      {{"-max=1"}, false, false, "", {}, "unknown option '-max=1'"},
      {{"-", "out"}, false, false, "", {"-", "out"}, ""},  // a lone "-" is a file name
      {{"--", "-x", "--help"}, false, false, "", {"-x", "--help"}, ""},
  };
  // Names are listed without their dashes, and only these options take a value.
  constexpr std::string_view kValueOptions[] = {"max"};
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += "'" + argument + "' ";
    SCOPED_TRACE(shown);
    TCommandLine command = ParseCommandLine(c.arguments, kValueOptions);
    EXPECT_EQ(command.error, c.error);
    // After an error the other fields are not compared, so their values in those cases carry no
    // meaning.
    if (!c.error.empty()) continue;
    EXPECT_EQ(command.help, c.help);
    EXPECT_EQ(command.version, c.version);
    auto max = command.values.find("max");
    // This check cannot tell "--max=" from a missing --max, as both read as "".
    EXPECT_EQ(max == command.values.end() ? "" : max->second, c.max);
    EXPECT_EQ(command.operands, c.operands);
  }
}

}  // namespace
}  // namespace tabulor::runtime
