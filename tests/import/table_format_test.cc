/*
 * Checks how a table's format is told from its content and how formats are named. DetectFormat
 * judges the first bytes and answers with no format when nothing fits, while OpenTable followed by
 * FormatOf works on a file and throws a runtime::Failure instead. The wording of that failure is
 * tested too, since it has to say what was looked for or how to convert the file.
 */
#include "import/table_format.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "runtime/failure.h"
#include "test_support.h"

namespace tabulor::import {
namespace {

TEST(TableFormatTest, TheContentTellsTheFormat) {
  // A mark counts only in its place: a Rime key must stand between "---" and "...", and KeyCode=
  // after a # does not count. A UTF-8 byte order mark before the SCIM line changes nothing.
  struct Case {
    std::string head;
    std::optional<TableFormat> format;
  } cases[] = {
      {"\xFF\xFE[\0D\0", TableFormat::kSource},
      {"SCIM_Generic_Table_Phrase_Library_TEXT\nVERSION_1_0\n", TableFormat::kScim},
      {"\xEF\xBB\xBFSCIM_Generic_Table_Phrase_Library_TEXT\r\n", TableFormat::kScim},
      {"KeyCode=abc\nLength=4\n[Data]\na 工\n", TableFormat::kLibime},
      {"键码=abc\n码长=4\n[数据]\n", TableFormat::kLibime},
      {"Length=4\n[Data]\n", TableFormat::kLibime},
      {"# comment\n---\nname: wubi86\n...\n工\ta\n", TableFormat::kRime},
      {"---\nversion: \"1\"\ncolumns:\n  - text\n...\n", TableFormat::kRime},
      {"#\n%gen_inp\n%ename x\n", TableFormat::kCin},
      {"%ename x\n%keyname begin\na 日\n%keyname end\n%chardef begin\n", TableFormat::kCin},
      // Near misses: each fits none.
      {"", std::nullopt},
      {"\xFE\xFF\0[", std::nullopt},
      {"SCIM_Generic_Table_Phrase_Library_BINARY\n", std::nullopt},
      {"name: wubi86\n", std::nullopt},       // a YAML key without the document mark
      {"---\n...\nname: x\n", std::nullopt},  // after the header ends
      {"a 工\nb 了\n", std::nullopt},         // data lines alone
      {"#KeyCode=abc\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    EXPECT_EQ(DetectFormat(c.head), c.format);
  }
}

TEST(TableFormatTest, FromNamesEachFormatAndNothingElse) {
  for (TableFormat format : {TableFormat::kSource, TableFormat::kScim, TableFormat::kLibime,
                             TableFormat::kRime, TableFormat::kCin}) {
    // Going there and back catches a name that the parser lacks or that two formats share.
    EXPECT_EQ(ParseFormatName(FormatName(format)), format);
  }
  EXPECT_EQ(ParseFormatName("SCIM"), std::nullopt);
  EXPECT_EQ(ParseFormatName(""), std::nullopt);
  EXPECT_EQ(FormatNames(), "source, scim, libime, rime, cin");
}

TEST(TableFormatTest, AFileOfNoFormatIsRefusedNamingWhatWasLookedFor) {
  testing::ScopedTempDir dir;
  testing::WriteFile(dir / "t", "just words\n");
  TOpenedTable opened = OpenTable(dir / "t");
  try {
    FormatOf(opened);
    FAIL() << "no failure";
  } catch (const runtime::Failure& failure) {
    EXPECT_EQ(failure.kind(), runtime::FailureKind::kInOut);
    // The message must name marks of the formats as well as --from.
    for (const char* named : {"FF FE", "SCIM_Generic_Table_Phrase_Library_TEXT",
                              "KeyCode=", "[Data]", "columns:", "%gen_inp", "%chardef", "--from"}) {
      EXPECT_NE(failure.message().find(named), std::string::npos) << named;
    }
  }
  // A missing file fails on opening, before its format is asked for.
  EXPECT_THROW(OpenTable(dir / "missing"), runtime::Failure);
}

TEST(TableFormatTest, AForeignTableInUtf16IsRefusedNotReadAsASourceTable) {
  // Writes little-endian UTF-16 after its byte order mark: "a" becomes 61 00. This works for ASCII
  // text only.
  auto utf16 = [](std::string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char c : text) bytes += std::string{c, '\0'};
    return bytes;
  };
  // Each case begins with FF FE, as a source table does, so the text after it has to decide. The
  // last two hold %chardef below a [Description] or [Text] header and stay source tables.
  struct Case {
    std::string bytes;
    std::optional<std::string> refused_as;  // the format the message names; none for a source
  } cases[] = {
      {utf16("SCIM_Generic_Table_Phrase_Library_TEXT\r\nBEGIN_TABLE\r\n"), "scim"},
      {utf16("%chardef begin\na x\n"), "cin"},
      {utf16("[Data]\r\n"), "libime"},
      {utf16("[Description]\r\nName=%chardef\r\n[Text]\r\n"), std::nullopt},
      {utf16("[Text]\r\n%chardef\r\n"), std::nullopt},
  };
  testing::ScopedTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    testing::WriteFile(dir / "t", c.bytes);
    TOpenedTable opened = OpenTable(dir / "t");
    if (!c.refused_as) {
      EXPECT_EQ(FormatOf(opened), TableFormat::kSource);
      continue;
    }
    try {
      FormatOf(opened);
      // Reached only if the call above returned, so calling again can name the format it gave.
      ADD_FAILURE() << "read as " << FormatName(FormatOf(opened));
    } catch (const runtime::Failure& failure) {
      EXPECT_EQ(failure.kind(), runtime::FailureKind::kInOut);
      EXPECT_NE(failure.message().find("is " + *c.refused_as + " text saved as UTF-16"),
                std::string::npos)
          << failure.message();
      EXPECT_NE(failure.message().find("iconv -f UTF-16 -t UTF-8"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace tabulor::import
