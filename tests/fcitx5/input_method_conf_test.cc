#include "fcitx5/input_method_conf.h"

#include <gtest/gtest.h>

namespace tabulor::fcitx5 {
namespace {

TEST(InputMethodConfTest, NamesTheTableAndItsDictionary) {
  EXPECT_EQ(InputMethodConf(InputMethodFor("五笔 86", "out/wubi", u'z')),
            "[InputMethod]\n"
            "Name=五笔 86\n"
            "Label=五\n"
            "LangCode=zh_CN\n"
            "Addon=table\n"
            "\n"
            "[Table]\n"
            "File=table/wubi.main.dict\n"
            "OrderPolicy=No\n"
            "MatchingKey=z\n");
}

TEST(InputMethodConfTest, FallsBackToTheFileNameAndLeavesOutAMissingWildcard) {
  TInputMethod method = InputMethodFor("", "/tmp/py", 0);
  EXPECT_EQ(method.name, "py");
  EXPECT_EQ(method.table_base, "py");
  EXPECT_EQ(method.matching_key, "");
  std::string conf = InputMethodConf(method);
  EXPECT_NE(conf.find("Label=p\n"), std::string::npos);
  EXPECT_EQ(conf.find("MatchingKey"), std::string::npos);
  // A wildcard that a "key=value" line cannot hold is left out too.
  EXPECT_EQ(InputMethodFor("T", "t", u' ').matching_key, "");
  EXPECT_EQ(InputMethodFor("T", "t", u'？').matching_key, "？");
}

// fcitx5 reads a backslash in a value as an escape, ends the value at an LF, trims a space at its
// end and takes quotes around it away: such values are written in quotes, with \\, \n and \",
// as fcitx5 writes them itself (and reads them back whole, which was tried with fcitx5 5.0.21).
TEST(InputMethodConfTest, QuotesTheValuesThatFcitx5WouldReadOtherwise) {
  struct Case {
    const char* name;
    const char* name_line;
    const char* label_line;
  } cases[] = {
      {"五笔 86", "Name=五笔 86\n", "Label=五\n"},
      {"a\nb", "Name=\"a\\nb\"\n", "Label=a\n"},
      {"C:\\t", "Name=\"C:\\\\t\"\n", "Label=C\n"},
      {"\\n", "Name=\"\\\\n\"\n", "Label=\"\\\\\"\n"},
      {"\"q\"", "Name=\"\\\"q\\\"\"\n", "Label=\"\\\"\"\n"},
      {"tab ", "Name=\"tab \"\n", "Label=t\n"},
      {" 拼音", "Name=\" 拼音\"\n", "Label=\" \"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string conf = InputMethodConf(InputMethodFor(c.name, "out", u'"'));
    EXPECT_NE(conf.find(std::string("\n") + c.name_line + c.label_line), std::string::npos) << conf;
    EXPECT_NE(conf.find("\nMatchingKey=\"\\\"\"\n"), std::string::npos) << conf;
  }
  EXPECT_NE(InputMethodConf(InputMethodFor("T", "a b\\c", 0))
                .find("\nFile=\"table/a b\\\\c.main.dict\"\n"),
            std::string::npos);
}

}  // namespace
}  // namespace tabulor::fcitx5
