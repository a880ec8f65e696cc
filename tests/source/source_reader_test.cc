#include <gtest/gtest.h>

#include <optional>

#include "main/driver.h"
#include "runtime/failure.h"
#include "source/description.h"
#include "source/source_file.h"
#include "test_support.h"

namespace tabulor {
namespace {

using namespace tabulor::runtime;
using namespace tabulor::source;

using testing::ScopedLocale;
using testing::ScopedTempDir;
using testing::Utf16Le;
using testing::WriteFile;

// Reads every line of a file of units, after a byte-order mark, with ReadSourceLine, which
// sees lines in place where it can, or, without `in_place`, unit by unit with CopySourceLine.
// "!" stands for the read-beyond-end failure that ended the reading.
std::vector<std::u16string> ReadLines(const std::string& bytes, bool in_place) {
  ScopedTempDir dir;
  WriteFile(dir / "s", "\xFF\xFE" + bytes);
  SourceFile.Open(dir / "s");
  SourceFile.ReadUnit();  // the byte-order mark, which fills the buffer as in a real run
  std::vector<std::u16string> lines;
  try {
    std::u16string line = u"unchanged";
    std::u16string_view view = line;
    while (!SourceFile.AtEnd()) {
      bool read = in_place ? ReadSourceLine(view, line) : CopySourceLine(line);
      if (!read) {
        EXPECT_EQ(in_place ? std::u16string(view) : line,
                  lines.empty() ? u"unchanged" : lines.back());
        lines.push_back(u"(no line)");
        break;
      }
      lines.emplace_back(in_place ? view : line);
    }
  } catch (const Failure& failure) {
    EXPECT_STREQ(failure.what(), "Read beyond end of file");
    lines.push_back(u"!");
  }
  SourceFile.Close();
  return lines;
}

// Both ways of reading must see the same lines.
std::vector<std::u16string> Lines(const std::string& bytes) {
  std::vector<std::u16string> lines = ReadLines(bytes, false);
  EXPECT_EQ(ReadLines(bytes, true), lines);
  return lines;
}

TEST(ReadSourceLine, LineEnds) {
  struct Case {
    std::u16string units;
    std::vector<std::u16string> lines;
  } cases[] = {
      {u"ab\r\ncd\r\n", {u"ab", u"cd"}},
      {u"\r\n", {u""}},
      {u"ab\rXcd\r\n", {u"ab", u"cd"}},      // the unit after a CR is lost
      {u"a\nb\r\n", {u"a\nb"}},              // LF alone stays inside the line
      {u"ab\ncd\n", {u"!"}},                 // LF-only lines run into the end
      {u"ab\r\ncd", {u"ab", u"!"}},          // a last line of two units without CR
      {u"ab\r\nc", {u"ab", u"(no line)"}},   // a single unit after the last line end
      {u"ab\r\ncd\r", {u"ab", u"!"}},        // a CR with no unit after it
      {u"ab\r\n\r", {u"ab", u"(no line)"}},  // a lone CR as the last unit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.units));
    EXPECT_EQ(Lines(Utf16Le(c.units)), c.lines);
  }
  // An odd last byte belongs to no unit.
  EXPECT_EQ(Lines(Utf16Le(u"ab\r\nc") + "\x01"),
            (std::vector<std::u16string>{u"ab", u"(no line)"}));
}

// The unit after each line's CR is kept for the caller, whichever way the line was read.
TEST(ReadSourceLine, KeepsTheUnitAfterTheCr) {
  for (bool in_place : {false, true}) {
    SCOPED_TRACE(in_place);
    ScopedTempDir dir;
    WriteFile(dir / "s", "\xFF\xFE" + Utf16Le(u"ab\rXcd\r\n"));
    SourceFile.Open(dir / "s");
    SourceFile.ReadUnit();
    std::u16string storage;
    std::u16string_view line;
    std::vector<char16_t> ends;
    while (!SourceFile.AtEnd()) {
      ASSERT_TRUE(in_place ? ReadSourceLine(line, storage) : CopySourceLine(storage));
      ends.push_back(SourceFile.LastLineEnd());
    }
    SourceFile.Close();
    EXPECT_EQ(ends, (std::vector<char16_t>{u'X', u'\n'}));
  }
}

TEST(ReadSourceLine, LinesAcrossBufferRefills) {
  std::u16string long_line(300000, u'\u4E2D');
  std::u16string odd(131071, u'x');
  EXPECT_EQ(Lines(Utf16Le(long_line + u"\r\n" + odd + u"\r\nz\r\n")),
            (std::vector<std::u16string>{long_line, odd, u"z"}));
}

// Parses a description section given as lines; the "[Text]" line must end it.
void ParseLines(const std::vector<std::u16string>& lines) {
  main::ResetRun();
  ScopedTempDir dir;
  std::u16string text;
  for (const auto& line : lines) text += line + u"\r\n";
  WriteFile(dir / "s", Utf16Le(text + u"after\r\n"));
  SourceFile.Open(dir / "s");
  ParseDescription();
  std::u16string next;
  EXPECT_TRUE(CopySourceLine(next));
  EXPECT_EQ(next, u"after");  // the section ends right after its closing line
  SourceFile.Close();
}

TEST(ParseDescription, KeepsKnownValues) {
  ScopedLocale locale("C.UTF-8");
  ParseLines({u"[Description]", u"Name=中文 ", u"MaxCodes=260", u"MaxElement= 2", u"UsedCodes=abc",
              u"WildChar=?*", u"NumRules=$10", u"[Rule]", u"ce2=p11+p12", u"ce3=a=b", u"ca4=x",
              u"[Text]"});
  EXPECT_EQ(MBInfo.Name, "中文 ");
  EXPECT_EQ(MBInfo.MaxCodes, 4);  // low eight bits
  EXPECT_EQ(MBInfo.MaxElement, 2);
  EXPECT_EQ(MBInfo.UsedCodes, "abc");
  EXPECT_EQ(MBInfo.WildChar, u'?');
  EXPECT_EQ(MBInfo.NumRules, 16);
  EXPECT_EQ(MBRule.ce2, "p11+p12");
  EXPECT_EQ(MBRule.ce3, "a=b");
  EXPECT_EQ(MBRule.ca4, "x");
}

TEST(ParseDescription, EveryListedKeyIsKept) {
  for (std::string_view key : kDescriptionKeys) {
    SCOPED_TRACE(key);
    TMBInfo info;
    TMBRule rule;
    EXPECT_TRUE(StoreDescriptionValue(key, u"7", info, rule));
  }
}

TEST(ParseDescription, MatchesKeysExactly) {
  ParseLines({u"name=x", u"Name =y", u"[Name=z]", u"Name", u"=Name", u"", u"Name=first",
              u"Name=second", u"WildChar=", u"[Text]"});
  EXPECT_EQ(MBInfo.Name, "second");
  EXPECT_EQ(MBInfo.WildChar, 0);
}

TEST(ParseDescription, SectionEnds) {
  // A value of exactly "[Text]" ends the section too, after it is stored.
  ParseLines({u"Name=[Text]"});
  EXPECT_EQ(MBInfo.Name, "[Text]");
  ParseLines({u"[Text] ", u"[text]", u"x=[Text] ", u"[Text]"});
}

TEST(ParseDescription, InvalidNumberEndsTheRun) {
  try {
    ParseLines({u"MaxCodes=5 ", u"[Text]"});
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::kConvert);
    EXPECT_STREQ(failure.what(), "'5 ' is not a valid integer value");
  }
  SourceFile.Close();
}

}  // namespace
}  // namespace tabulor
