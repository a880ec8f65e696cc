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

}  // namespace
}  // namespace tabulor::fcitx5
