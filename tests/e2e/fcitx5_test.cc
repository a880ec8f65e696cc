// tabulor-fcitx5 run as a program: the messages and files of its format (the run that every
// exporter shares is held against it in exporter_run_test.cc), and its text table through libime's
// own compiler, libime_tabledict, where that is installed: compiled and dumped back as text,
// every data line, prompt line and rule written must come through.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "e2e/e2e_support.h"

namespace tabulor::testing {
namespace {

class Fcitx5Test : public ProgramTest {
 protected:
  // Set in the body because the base class has already initialised binary_ to the other program.
  // Launch reads it at each call, so Run and Launch both start tabulor-fcitx5 from here on.
  Fcitx5Test() { binary_ = TABULOR_FCITX5_BINARY; }

  /// Skips the test, saying why, where libime's compiler is missing.
  bool FindTabledict() {
    // Only stores and reports the result. GTEST_SKIP returns from the function it stands in, so
    // each test has to write the skip itself.
    tabledict_ = FindProgram("libime_tabledict");
    return !tabledict_.empty();
  }

  /// Compiles OutBase.txt with libime_tabledict and dumps the dictionary back as text.
  std::string CompileAndDump(const std::string& out_base) {
    RunResult compiled = RunBinary(tabledict_, {out_base + ".txt", out_base + ".main.dict"});
    EXPECT_EQ(compiled.status, 0) << compiled.err;
    RunResult dumped = RunBinary(tabledict_, {"-d", out_base + ".main.dict", out_base + ".dump"});
    EXPECT_EQ(dumped.status, 0) << dumped.err;
    return Get(out_base + ".dump");
  }

  /// Every line written, the head and the rules among them, is in the dump, as often as it was
  /// written. The dump turns a prompt line "&KEY WORD" round, as "&WORD KEY".
  void ExpectDumpHoldsEveryLine(const std::string& written, const std::string& dump) {
    std::vector<std::string> dumped = Lines(dump);
    // A multiset keeps repeated lines apart, so a line written twice has to be dumped twice. Lines
    // that only the dump has are not reported.
    std::multiset<std::string> in_dump(dumped.begin(), dumped.end());
    std::size_t matched = 0;
    // Taken by value, since a prompt line is rewritten below before the look-up.
    for (std::string line : Lines(written)) {
      if (line.rfind("&", 0) == 0) {
        std::size_t space = line.find(' ');
        // For "&a 乙" the space is at 2: the word is what follows it, the key is the one character
        // between "&" and the space, and the line sought becomes "&乙 a". The head line "Prompt=&"
        // does not begin with "&" and is sought as it stands.
        line = "&" + line.substr(space + 1) + " " + line.substr(1, space - 1);
      }
      auto found = in_dump.find(line);
      if (found == in_dump.end()) {
        ADD_FAILURE() << "not in the dump: " << line;
        continue;
      }
      // Erasing through the iterator takes out one copy; erasing by value would take out all equal
      // lines and lose the count.
      in_dump.erase(found);
      ++matched;
    }
    // Without this, an empty written table would pass, as the loop would have nothing to miss.
    EXPECT_GT(matched, 0u);
  }

  std::string tabledict_;
};

// Of the OutBase refusals that every exporter shares, those that only a format writing a .txt
// file meets: OutBase's table would be pv.txt or header.txt by their own names.
TEST_F(Fcitx5Test, RefusesAnOutBaseWhoseTableWouldBePvTxtOrHeaderTxt) {
  struct Case {
    const char* out_base;
    const char* err;
  } cases[] = {
      {"pv", "tabulor-fcitx5: pv.txt is pv.txt, which the run reads; choose another OutBase\n"},
      {"./header",
       "tabulor-fcitx5: ./header.txt is header.txt, which the run reads; choose another "
       "OutBase\n"},
  };
  const std::string table = SourceTable({u"[Text]", u"甲ab"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out_base);
    FreshDirectory();
    PutCompanions();
    Put("t.conf", table);
    std::set<std::string> before = Files();
    RunResult result = Run({"t.conf", c.out_base});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(Get("t.conf"), table);
    EXPECT_EQ(Get("pv.txt"), "END\n");
    EXPECT_EQ(Get("header.txt"), "HEADER\n");
  }
}

// 乙 stands after 甲 in the source but has frequency 7 in pv.txt, so it comes first under code a and
// is also the word of the single prompt line for that key. Rule names lose their leading "c",
// Label is the first character of Name, and WildChar becomes MatchingKey.
TEST_F(Fcitx5Test, WritesTheTableAndTheInputMethod) {
  Put("pv.txt", "乙 7\nEND\n");
  Put("table.txt", SourceTable({u"[Description]", u"Name=测试", u"MaxCodes=4", u"UsedCodes=abcd",
                                u"WildChar=?", u"ce2=p11+p12+p21+p22", u"ca4=p11+p21+p31+n11",
                                u"[Text]", u"甲a", u"乙a", u"丙ab", u"甲乙abcd"}));
  RunResult result = Run({"table.txt", "out"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Get("out.txt"),
            "KeyCode=abcd\n"
            "Length=4\n"
            "Prompt=&\n"
            "[Rule]\n"
            "e2=p11+p12+p21+p22\n"
            "a4=p11+p21+p31+n11\n"
            "[Data]\n"
            "&a 乙\n"
            "a 乙\n"
            "a 甲\n"
            "ab 丙\n"
            "abcd 甲乙\n");
  EXPECT_EQ(Get("out.conf"),
            "[InputMethod]\nName=测试\nLabel=测\nLangCode=zh_CN\nAddon=table\n\n"
            "[Table]\nFile=table/out.main.dict\nOrderPolicy=No\nMatchingKey=?\n");
}

TEST_F(Fcitx5Test, WarnsOfARefusedRuleAndOfEntriesLibimeWouldDrop) {
  PutCompanions();
  Put("table.txt",
      SourceTable({u"[Description]", u"MaxCodes=2", u"UsedCodes=ab", u"ce2=p11+p12+p21+p22",
                   u"ce3=p11+p21+p31", u"[Text]", u"甲ab", u"乙abb", u"丙ac", u"甲ab", u"丁ba"}));
  RunResult result = Run({"table.txt", "out"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err,
            "table.txt:4:1: warning: rule ce2=p11+p12+p21+p22 left out: libime refuses it: 4 "
            "items exceed the longest code (2) [refused-rule]\n"
            "table.txt:5:1: warning: rule ce3=p11+p21+p31 left out: libime refuses it: phrases "
            "of 3 characters exceed the longest code (2) [refused-rule]\n"
            "table.txt:8:1: warning: entry 'abb 乙' left out: its code is longer than Length "
            "(2) [code-too-long]\n"
            "table.txt:9:1: warning: entry 'ac 丙' left out: its code holds a character outside "
            "KeyCode [code-outside-keys]\n"
            "table.txt:10:1: note: entry 'ab 甲' left out: it repeats the entry of line 7 "
            "[duplicate-entry]\n");
  EXPECT_EQ(Get("out.txt"), "KeyCode=ab\nLength=2\n[Data]\nab 甲\nba 丁\n");
  if (!FindTabledict()) GTEST_SKIP() << "libime_tabledict is not installed (Debian libime-bin)";
  ExpectDumpHoldsEveryLine(Get("out.txt"), CompileAndDump("out"));
}

// Words that libime would cut (at a NUL) or merge (lone surrogates, each written "?") are left
// out and named like the other drops; a lone surrogate alone is written, as "?".
TEST_F(Fcitx5Test, WarnsOfWordsLibimeWouldCutOrMerge) {
  PutCompanions();
  // Adds the unit by number: a NUL inside a plain literal would end the string on conversion, and
  // a lone surrogate cannot be written as an escape for a character.
  auto word = [](std::u16string_view text, char16_t unit) {
    return std::u16string(text) + std::u16string(1, unit);
  };
  // 0xD800 and 0xDC00 are different units, but both are written "?", so the two words under code a
  // become the same entry and the second is dropped. The word under b has no twin and stays.
  Put("table.txt", SourceTable({u"[Text]", word(u"啊", 0) + u"b", word(u"啊", 0xD800) + u"a",
                                word(u"啊", 0xDC00) + u"a", word(u"八", 0xDC00) + u"b"}));
  RunResult result = Run({"table.txt", "out"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The NUL is shown escaped, as every control character of a warning is.
  EXPECT_EQ(result.err, std::string("table.txt:2:1: warning: entry 'b 啊\\x00") +
                            "' left out: its word holds a NUL, at which libime would cut it "
                            "[nul-in-word]\n"
                            "table.txt:4:1: warning: entry 'a 啊?' left out: it repeats the entry "
                            "of line 3 [duplicate-entry]\n");
  EXPECT_EQ(Get("out.txt"),
            "KeyCode=ab\nLength=1\nPrompt=&\n[Data]\n&a 啊?\n&b 八?\nb 八?\na 啊?\n");
  if (!FindTabledict()) GTEST_SKIP() << "libime_tabledict is not installed (Debian libime-bin)";
  ExpectDumpHoldsEveryLine(Get("out.txt"), CompileAndDump("out"));
}

// An item of two zeros is carried over, and libime compiles it.
TEST_F(Fcitx5Test, RuleWithAZeroItemCompilesWithLibime) {
  if (!FindTabledict()) GTEST_SKIP() << "libime_tabledict is not installed (Debian libime-bin)";
  PutCompanions();
  // MaxCodes=4 leaves room for the rule's four items; with 2, as in the test of refused rules, a
  // rule of this length would be left out.
  Put("table.txt", SourceTable({u"[Description]", u"MaxCodes=4", u"ce2=p11+p00+p21+p22", u"[Text]",
                                u"甲ab", u"乙cd"}));
  RunResult result = Run({"table.txt", "out"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_NE(Get("out.txt").find("e2=p11+p00+p21+p22\n"), std::string::npos) << Get("out.txt");
  ExpectDumpHoldsEveryLine(Get("out.txt"), CompileAndDump("out"));
}

TEST_F(Fcitx5Test, BundledExampleCompilesWithLibime) {
  if (!FindTabledict()) GTEST_SKIP() << "libime_tabledict is not installed (Debian libime-bin)";
  Put("pv.txt", ReadFile(std::string(TABULOR_EXAMPLES) + "/pv.txt"));
  Put("pinyin.txt", ReadFile(std::string(TABULOR_EXAMPLES) + "/pinyin.txt"));
  // The output base differs from the source's name, since "pinyin" would make the output
  // pinyin.txt and be refused.
  RunResult result = Run({"pinyin.txt", "py"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  std::string written = Get("py.txt");
  // The section is sought as one block, so a missing, added or reordered rule among the three
  // fails too.
  EXPECT_NE(written.find("[Rule]\ne2=p11+p12+p21+p22\ne3=p11+p21+p31+p32\na4=p11+p21+p31+n11\n"),
            std::string::npos);
  ExpectDumpHoldsEveryLine(written, CompileAndDump("py"));
}

TEST_F(Fcitx5Test, GeneratedTableWithRulesCompilesWithLibime) {
  if (!FindTabledict()) GTEST_SKIP() << "libime_tabledict is not installed (Debian libime-bin)";
  ASSERT_NO_FATAL_FAILURE(PutGeneratedTable(20000));
  RunResult result = Run({"table.txt", "gen"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::string written = Get("gen.txt");
  EXPECT_NE(written.find("[Rule]\ne2=p11+p12+p21+p22\ne3=p11+p21+p31+p32\na4=p11+p21+p31+n11\n"),
            std::string::npos);
  // Every entry is written: the generated codes are all within UsedCodes and MaxCodes.
  std::vector<std::string> lines = Lines(written);
  auto data = std::find(lines.begin(), lines.end(), "[Data]");
  ASSERT_NE(data, lines.end());
  std::size_t entries = static_cast<std::size_t>(
      std::count_if(data + 1, lines.end(), [](const std::string& line) { return line[0] != '&'; }));
  EXPECT_EQ(entries, 20000u);
  ExpectDumpHoldsEveryLine(written, CompileAndDump("gen"));
}

}  // namespace
}  // namespace tabulor::testing
