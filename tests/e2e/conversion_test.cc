// Whole conversions and the failures that end them, through the built program.
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

namespace tabulor::testing {
namespace {

using ConversionTest = ProgramTest;

TEST_F(ConversionTest, WorkedExampleByteForByte) {
  PutWorkedExample();
  // The byte-order mark is one unit, and each line adds its length plus 2 for CR LF: 46 units
  // through [Text], then 4 + 4 + 4 + 5 + 5 for the entries.
  ASSERT_EQ(Get("table.txt").size(), 68u * 2);
  RunResult result = Run({"table.txt", "out.txt"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  // Reading is checked after each entry, at 50, 54, 58, 63 and 68 of 68 units, and each step
  // passes the last mark by more than 2 percent, hence five marks. Writing is checked before each
  // entry, at 0, 20, 40, 60 and 80 percent; 0 gives no mark, hence four.
  EXPECT_EQ(result.out, kBanner + "Reading...  #####\nWriting...  ####\nOK\n");
  // One-key codes sort before two-key ones, so b stands before ab. Each one-key code gives one
  // prompt line, with its first word, so 阿 gets none. Words absent from pv.txt get 0.
  EXPECT_EQ(Get("out.txt"),
            "alpha\nbeta\n"
            "a 啊\nb 吧\n"
            "END_CHAR_PROMPTS_DEFINITION\nEND_DEFINITION\n\n### Begin Table data.\nBEGIN_TABLE\n"
            "a\t啊\t10\na\t阿\t0\nb\t吧\t30\nab\t八\t0\nba\t爸\t0\n"
            "END_TABLE\n");
}

TEST_F(ConversionTest, EmptyOutputPathWritesStandardOutput) {
  PutWorkedExample();
  RunResult result = Run({"table.txt", ""});
  EXPECT_EQ(result.status, 0);
  // Progress marks share this stream and can cut the table where its 128-byte buffer empties, here
  // inside the line of ab. Both strings searched for lie within one piece, at bytes 89 to 110 and
  // 145 to 155 of the table.
  EXPECT_NE(result.out.find("BEGIN_TABLE\na\t啊\t10\n"), std::string::npos);
  EXPECT_NE(result.out.find("END_TABLE\n"), std::string::npos);
}

TEST_F(ConversionTest, ReplacesAnExistingTableWhole) {
  PutWorkedExample();
  // The old content is far longer than the new table, and the letter x occurs nowhere in that
  // table, so a leftover byte would show.
  Put("out.txt", std::string(10000, 'x'));
  RunResult result = Run({"table.txt", "out.txt"}, "y\n");
  EXPECT_EQ(result.status, 0);
  std::string out = Get("out.txt");
  EXPECT_EQ(out.substr(out.size() - 10), "END_TABLE\n");
  EXPECT_EQ(out.find('x'), std::string::npos);
}

// The cases stop at successive stages, which the expected output tells apart: at the missing mark,
// after reading a table without entries, and at header.txt once the entry has been read.
TEST_F(ConversionTest, FailuresBeforeTheTableIsCreatedLeaveItUntouched) {
  struct Case {
    const char* name;
    std::string source;
    std::string header;  // "" leaves header.txt a directory
    std::string report;
    std::string out;
  } cases[] = {
      {"no byte-order mark", Utf16Le(u"[Text]\r\n中a\r\n"), "H\n",
       Report("EListError", "List index out of bounds (0)."), "File format error!\n"},
      {"no entries", SourceTable({u"[Text]"}), "H\n",
       Report("EListError", "List index out of bounds (0)."), "Reading...  \n"},
      {"header.txt unreadable", SourceTable({u"[Text]", u"中a"}), "",
       Report("EInOutError", "I/O error 21."), "Reading...  #\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDirectory();
    Put("pv.txt", "END\n");
    if (c.header.empty()) {
      std::filesystem::create_directory(Path("header.txt"));
    } else {
      Put("header.txt", c.header);
    }
    Put("table.txt", c.source);
    // An existing out.txt makes the program ask before it looks at the source table, so the prompt
    // appears in all three cases.
    Put("out.txt", "old table");
    RunResult result = Run({"table.txt", "out.txt"}, "y\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, c.report);
    // The answer arrives through a pipe and is not echoed, so the next message follows the prompt
    // on the same line.
    EXPECT_EQ(result.out,
              kBanner + "Do you really want to overwrite out.txt?(y/n) (Return for NO)" + c.out);
    EXPECT_EQ(Get("out.txt"), "old table");
  }
}

TEST_F(ConversionTest, MalformedSourceTablesEndWithTheReport) {
  // Seven cases run out of input while a line still lacks its CR LF or [Text] has not come; the
  // last one fails on the number, whose trailing space is kept.
  const std::string kBeyondEnd = Report("EInOutError", "Read beyond end of file.");
  struct Case {
    const char* name;
    std::string source;
    std::string report;
  } cases[] = {
      {"empty file", "", kBeyondEnd},
      {"single byte", "\xFF", kBeyondEnd},
      {"only the mark", "\xFF\xFE", kBeyondEnd},
      {"no [Text] line", SourceTable({u"Name=T"}), kBeyondEnd},
      {"lines ending in LF alone", Utf16Le(u"\uFEFF[Text]\n中a\n"), kBeyondEnd},
      {"last line without line end", SourceTable({u"[Text]"}) + Utf16Le(u"中a"), kBeyondEnd},
      {"last line ending in CR alone", SourceTable({u"[Text]"}) + Utf16Le(u"中a\r"), kBeyondEnd},
      {"bad MaxElement", SourceTable({u"MaxElement=2 ", u"[Text]"}),
       Report("EConvertError", "'2 ' is not a valid integer value.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDirectory();
    PutCompanions();
    Put("table.txt", c.source);
    RunResult result = Run({"table.txt", "out.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, c.report);
    EXPECT_FALSE(Has("out.txt"));
  }
}

TEST_F(ConversionTest, SourceTableOnAPipeEndsBeyondItsEnd) {
  // A pipe has no size, so the table read from it ends before its first line does.
  PutCompanions();
  // /dev/stdin names the pipe that carries the input. The table itself is well formed, so the
  // failure comes from the pipe alone.
  RunResult result = Run({"/dev/stdin", "out.txt"}, SourceTable({u"[Text]", u"中a"}));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, Report("EInOutError", "Read beyond end of file."));
  EXPECT_FALSE(Has("out.txt"));
}

TEST_F(ConversionTest, LinesBeforeAFailedReadAreHandled) {
  PutCompanions();
  // The mark of the complete line comes before the read of the broken one fails.
  Put("table.txt", SourceTable({u"[Text]", u"中a"}) + Utf16Le(u"中b"));
  RunResult result = Run({"table.txt", "out.txt"});
  // The complete entry ends at unit 13 of 15, about 86 percent, hence one mark. No newline
  // follows, since that is written once reading has finished.
  EXPECT_EQ(result.out, kBanner + "Reading...  #");
  EXPECT_EQ(result.err, Report("EInOutError", "Read beyond end of file."));
}

TEST_F(ConversionTest, FrequencyListFailures) {
  // The number is the text after the first space, or the whole line when it has no space. A file
  // that ends without END reports the same empty number as an empty line.
  struct Case {
    std::string pv;
    std::string report;
  } cases[] = {
      {"", Report("EConvertError", "'' is not a valid integer value.")},
      {"a 1\n\nEND\n", Report("EConvertError", "'' is not a valid integer value.")},
      {"a 1\nb 2\n", Report("EConvertError", "'' is not a valid integer value.")},
      {"a 1 \nEND\n", Report("EConvertError", "'1 ' is not a valid integer value.")},
      {"a\t1\nEND\n", Report("EConvertError", "'a\t1' is not a valid integer value.")},
      {"end\n", Report("EConvertError", "'end' is not a valid integer value.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pv);
    FreshDirectory();
    Put("pv.txt", c.pv);
    Put("header.txt", "H\n");
    Put("table.txt", SourceTable({u"[Text]", u"中a"}));
    RunResult result = Run({"table.txt", "out.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, c.report);
    // The banner alone shows that pv.txt is read before the source table.
    EXPECT_EQ(result.out, kBanner);
  }
}

TEST_F(ConversionTest, ReportNamesTheProgramAsStarted) {
  PutCompanions();
  Put("table.txt", "");
  TRunRequest launch = Launch({"table.txt", "out.txt"});
  // This path need not exist: launch.binary still selects the program, and the report keeps just
  // the last part of argv0.
  launch.argv0 = "/some/where/renamed";
  RunResult result = RunProgram(launch);
  EXPECT_EQ(MaskAddress(result.err),
            "Exception EInOutError in module renamed at ADDRESS.\nRead beyond end of file.\n");
}

TEST_F(ConversionTest, StatefulCharacterSetsLoseNoCharacter) {
  // Each of these character sets holds the last character of a string back, waiting for a
  // combining mark that may follow: at the end of a key, of a word looked up in pv.txt, and
  // before a unit it cannot hold.
  struct Case {
    const char* source;
    const char* charset;
    std::u16string held;  // a character held back
  } cases[] = {
      {"zh_HK", "BIG5-HKSCS", u"Ê"},
      {"ja_JP", "EUC-JISX0213", u"か"},
      {"ja_JP", "SHIFT_JISX0213", u"か"},
  };
  ScopedTempDir locales;
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    // A locale that cannot be made is passed over; the test is skipped only when all of them fail.
    if (!MakeLocale(locales, c.source, c.charset)) continue;
    ++made;
    for (const char* binary : {TABULOR_BINARY, TABULOR_PLAIN_BINARY}) {
      SCOPED_TRACE(binary);
      // An out.txt left by the first binary would make the second one ask before overwriting it.
      FreshDirectory();
      Put("header.txt", "HEADER\n");
      // The word is written in the locale's character set, so the frequency 5 is found only if the
      // lookup yields the held character's bytes too.
      Put("pv.txt", PvWord(c.held, c.charset) + " 5\nEND\n");
      Put("table.txt",
          SourceTable({u"[Text]", u"中a" + c.held, c.held + u"b", u"国c" + c.held + u"\xD800"}));
      TRunRequest launch = Launch({"table.txt", "out.txt"});
      launch.binary = binary;
      // This replaces the default C.UTF-8 environment; LOCPATH leads the C library to the locales
      // made above.
      launch.environment = {"LOCPATH=" + locales.path(),
                            std::string("LC_ALL=") + c.source + "." + c.charset};
      RunResult result = RunProgram(launch);
      EXPECT_EQ(result.status, 0) << result.err;
      std::string held = PvWord(c.held, "UTF-8");
      // The table is UTF-8 whatever the locale. The held character must survive as a word with its
      // frequency, at the end of a key, and before the lone surrogate, which becomes a question
      // mark.
      EXPECT_NE(Get("out.txt").find("\nb\t" + held + "\t5\na" + held + "\t中\t0\nc" + held +
                                    "?\t国\t0\nEND_TABLE\n"),
                std::string::npos)
          << Get("out.txt");
    }
  }
  if (made == 0) GTEST_SKIP() << "localedef could not make any of the locales here";
}

}  // namespace
}  // namespace tabulor::testing
