// tabulor-check end to end: one small fixture per kind of finding, the report's form, its cap
// and summary, and the exit status.

#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace tabulor::testing {
namespace {

// The smallest header that the clean fixture needs. Several numbers below rest on it: with
// MAX_KEY_LENGTH = 4 the five keys of "啊abcde" are too long, and as only a to z are valid, the 1
// of "啊a1" is an invalid key. HeaderWithout and Replace look up exact pieces of this text, so a
// reworded line must be reworded in their callers too.
const std::string kHeader =
    "SCIM_Generic_Table_Phrase_Library_TEXT\n"
    "VERSION_1_0\n"
    "BEGIN_DEFINITION\n"
    "UUID = 6f0c2b1e-8a47-4d3b-9e25-1c7a5d9f3e80\n"
    "SERIAL_NUMBER = 20240101\n"
    "NAME = T\n"
    "VALID_INPUT_CHARS = abcdefghijklmnopqrstuvwxyz\n"
    "MAX_KEY_LENGTH = 4\n"
    "BEGIN_CHAR_PROMPTS_DEFINITION\n";
// In byte order: 八 E5 85 AB, 吧 E5 90 A7, 啊 E5 95 8A.
const std::string kFrequencies = "八 5\n吧 20\n啊 10\nEND\n";
const std::vector<std::u16string> kTable = {u"[Description]", u"Name=T", u"[Text]",
                                            u"啊a",           u"吧b",    u"八ba"};

// Each test builds a directory that holds table.txt, pv.txt and header.txt, runs the checker there
// and compares its report. The usual way is to write the clean set first and then overwrite the
// one file under test, so that a finding can be laid to that change.
class CheckTest : public ProgramTest {
 protected:
  // Chooses the program that Run and Launch start. Tests that need the shell, setpriv or the
  // converter name that program for the one launch and leave this member alone.
  CheckTest() { binary_ = TABULOR_CHECK_BINARY; }

  // Call this before any Put or PutEntries of the test's own: it writes all three files, and would
  // overwrite a changed one with the clean text.
  void PutClean() {
    Put("header.txt", kHeader);
    Put("pv.txt", kFrequencies);
    Put("table.txt", SourceTable(kTable));
  }
  /// The clean table with `lines` after its entries.
  void PutEntries(const std::vector<std::u16string>& lines) {
    std::vector<std::u16string> table = kTable;
    table.insert(table.end(), lines.begin(), lines.end());
    Put("table.txt", SourceTable(table));
  }
};

TEST_F(CheckTest, CleanTableGivesOnlyTheSummary) {
  PutClean();
  RunResult result = Run({"table.txt"});
  // Compared whole, so one extra finding of any kind on the clean files fails here. That makes the
  // other fixtures meaningful: what they report comes from what they change.
  EXPECT_EQ(result.out,
            "summary: 6 lines, 3 entries, 0 entry lines without entries, 3 distinct words, 3 "
            "found in pv.txt\n"
            "summary: entries per key length: 1:2 2:1\n"
            "summary: 2 prompt lines\n"
            "summary: SCIM drops 0, cuts 0 and changes 0 entries; IBus drops 0 and changes 0 "
            "entries\n"
            "summary: Rime leaves out 0 and cannot type 0 entries\n"
            "summary: fcitx5 (libime) leaves out 0 entries\n"
            "summary: .cin readers: tabulor-cin leaves out 0 entries\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  // It writes nothing but its report.
  EXPECT_FALSE(Has("out.txt"));
}

TEST_F(CheckTest, FindingsInTheCompilersFormCappedPerKind) {
  PutClean();
  // Each of these lines holds three entries: a key, the empty key between the two spaces, and
  // another key. In "啊g  h" the word is column 1, g is 2 and the spaces are 3 and 4, so the empty
  // key is reported at 7:4, where the second space stands.
  PutEntries({u"啊g  h", u"吧c  d", u"八e  f"});
  // Three findings of each kind against a cap of two leave one over, hence the "... and 1 more"
  // lines.
  RunResult result = Run({"--max-per-kind=2", "table.txt"});
  EXPECT_EQ(result.status, 1);
  const std::string message =
      "warning: two spaces give an empty key: SCIM reads the word as the key (and drops the entry "
      "unless the word is made of valid keys), IBus drops it; use one space between keys "
      "[entry-empty-key]\n";
  const std::string rime =
      "warning: an empty key gives an entry that Rime cannot hold (its compiler would make the "
      "code from the phrase rules, or fail): tabulor-rime leaves it out [rime-left-out]\n";
  const std::string fcitx5 = "its code is empty; tabulor-fcitx5 leaves it out [fcitx5-left-out]\n";
  const std::string cin =
      "alike: its code is empty, and the line would hold the word alone; tabulor-cin leaves it "
      "out [cin-left-out]\n";
  // Only the part before the summary is compared, and its order counts: the entry-empty-key and
  // rime-left-out findings alternate line by line, then come those for fcitx5, then those for
  // .cin, and last the capped kinds in alphabetical order. The last two groups point at column 1,
  // as they speak of the entry and not of a key.
  EXPECT_EQ(result.out.substr(0, result.out.find("summary:")),
            "table.txt:7:4: " + message + "table.txt:7:4: " + rime + "table.txt:8:4: " + message +
                "table.txt:8:4: " + rime +
                "table.txt:7:1: warning: libime drops the entry ' 啊': " + fcitx5 +
                "table.txt:8:1: warning: libime drops the entry ' 吧': " + fcitx5 +
                "table.txt:7:1: warning: the .cin readers do not all read the entry ' 啊' " + cin +
                "table.txt:8:1: warning: the .cin readers do not all read the entry ' 吧' " + cin +
                "... and 1 more [cin-left-out]\n" + "... and 1 more [entry-empty-key]\n" +
                "... and 1 more [fcitx5-left-out]\n" + "... and 1 more [rime-left-out]\n");
  // The clean table's 3 entries and 3 from each of the 3 added lines make 12. An empty key still
  // counts as an entry here.
  EXPECT_NE(result.out.find("summary: 9 lines, 12 entries, 0 entry lines without entries"),
            std::string::npos);
  // The summary counts what was found, not what was printed: 3 drops, though the cap let only two
  // of them show.
  EXPECT_NE(result.out.find("SCIM drops 3, cuts 0 and changes 0 entries; IBus drops 3 and changes "
                            "0 entries"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("summary: Rime leaves out 3 and cannot type 0 entries\n"),
            std::string::npos)
      << result.out;
}

// What Rime leaves out or cannot type, one finding of a kind per line, each entry counted once:
// a repeat of an entry that cannot be typed is left out, not counted as kept.
TEST_F(CheckTest, SaysWhatRimeLeavesOutAndCannotType) {
  PutClean();
  Put("table.txt",
      SourceTable({u"[Description]", u"MaxCodes=2", u"[Text]", u"甲ab  ba", u"乙a\tb c\td",
                   u"丙\tab", u"甲ab", u"丁abb", u"戊a\u00E9", u"戊a\u00E9 b"}));
  RunResult result = Run({"table.txt"});
  EXPECT_EQ(result.status, 1);
  std::string rime;
  for (const std::string& line : Lines(result.out)) {
    // The same lines also draw findings about other readers. Keeping the rime kinds alone lets the
    // text be compared exactly without tying this test to the rest of the report.
    if (line.find(" [rime-") != std::string::npos) rime += line + "\n";
  }
  EXPECT_EQ(
      rime,
      "table.txt:4:5: warning: an empty key gives an entry that Rime cannot hold (its "
      "compiler would make the code from the phrase rules, or fail): tabulor-rime leaves it "
      "out [rime-left-out]\n"
      "table.txt:5:2: warning: the key 'a\\tb' holds a space, a tab, a line break or a zero "
      "character, which would split it in Rime's dictionary: tabulor-rime leaves the entry "
      "out; separate keys with one space [rime-left-out]\n"
      "table.txt:6:2: warning: the word '丙\\t' holds a tab, a line break or a zero "
      "character, which would break its line in Rime's dictionary: tabulor-rime leaves the "
      "entry out [rime-left-out]\n"
      "table.txt:8:2: warning: the key 'abb' is longer than MaxCodes (2), at which Rime's "
      "speller commits: the entry is in Rime's dictionary but cannot be typed; raise "
      "MaxCodes or shorten the key [rime-not-typable]\n"
      "table.txt:9:3: warning: the key 'a\u00E9' holds '\u00E9', which Rime's speller does "
      "not take as a key (it takes printable ASCII): the entry is in Rime's dictionary but "
      "cannot be typed; change the key [rime-not-typable]\n"
      "table.txt:7:1: note: the entry of the word '甲' and the key 'ab' repeats that of line "
      "4: Rime keeps one, and tabulor-rime leaves this one out [rime-duplicate]\n"
      "table.txt:10:1: note: the entry of the word '戊' and the key 'a\u00E9' repeats that of "
      "line 9: Rime keeps one, and tabulor-rime leaves this one out [rime-duplicate]\n");
  EXPECT_NE(result.out.find("summary: Rime leaves out 6 and cannot type 2 entries\n"),
            std::string::npos)
      << result.out;
}

TEST_F(CheckTest, UsageHelpAndVersion) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    // Both texts are compared as beginnings only, which keeps the full usage text and the version
    // number out of the test. An empty one matches whatever the stream holds, so such a row makes
    // no claim about that stream.
    std::string out_begins;
    std::string err_begins;
  } cases[] = {
      {{}, 2, "", "tabulor-check: no InFileName given\nusage: tabulor-check"},
      {{"a", "b"}, 2, "", "tabulor-check: one InFileName only\n"},
      {{"--max-per-kind=x", "a"}, 2, "", "tabulor-check: --max-per-kind needs a whole number"},
      {{"--bogus", "a"}, 2, "", "tabulor-check: unknown option '--bogus'"},
      {{"--help"}, 0, "usage: tabulor-check [--max-per-kind=N] [--from=FORMAT] InFileName\n", ""},
      {{"--version"}, 0, "tabulor-check ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
    RunResult result = Run(c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out.substr(0, c.out_begins.size()), c.out_begins);
    EXPECT_EQ(result.err.substr(0, c.err_begins.size()), c.err_begins);
  }
}

// One fixture per kind: the clean files with one thing changed.
struct KindCase {
  const char* kind;
  const char* severity;
  // An error gives 2, a warning 1 and notes alone 0, and the worst finding of the whole fixture
  // decides. The status can therefore be higher than `severity` suggests: the source-mend note
  // stands beside an error, so its row expects 2.
  int status;  ///< the exit status for the whole fixture
  std::string table;
  // The rows fill these members by position, so a row that gives a location must spell out pv,
  // header and locale as well, even where they equal the defaults. An empty pv means that no
  // pv.txt is written at all.
  std::string pv = kFrequencies;
  std::string header = kHeader;
  std::string locale = "LC_ALL=C.UTF-8";
  const char* location = "";  ///< FILE:LINE:COLUMN of the finding, where it is checked
};

std::string Table(const std::vector<std::u16string>& entries) {
  std::vector<std::u16string> lines = kTable;
  lines.insert(lines.end(), entries.begin(), entries.end());
  return SourceTable(lines);
}

std::string TableWithDescription(const std::vector<std::u16string>& description) {
  std::vector<std::u16string> lines = {u"[Description]"};
  lines.insert(lines.end(), description.begin(), description.end());
  lines.insert(lines.end(), {u"[Text]", u"啊a", u"吧b", u"八ba"});
  return SourceTable(lines);
}

std::string HeaderWithout(const std::string& line) {
  std::string header = kHeader;
  // The extra 1 takes the line feed along, so no empty line stays behind. `line` must be a whole
  // line of kHeader: if it is not found, erase throws std::out_of_range.
  header.erase(header.find(line), line.size() + 1);
  return header;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // Changes the first occurrence only, and throws std::out_of_range if `from` does not occur, so a
  // row cannot quietly test an unchanged header.
  text.replace(text.find(from), from.size(), to);
  return text;
}

// Locations count characters from 1, without the byte-order mark. "[Description]" has 13, so a
// bare LF after it is at 1:14; in "MaxCodes=16 " the value starts after nine characters, at 2:10;
// in "直條圖jow jow" the repeated key starts at 7:8. A kind may have several rows when it can arise
// in several ways.
std::vector<KindCase> KindCases() {
  std::string clean = Table({});
  // Each 中 is three bytes in UTF-8, so this word is 258 bytes long there, though only 86
  // characters.
  std::u16string long_word(86, u'中');
  return {
      {"source-encoding", "error", 2, "[Description]\n[Text]\n啊a\n"},
      {"source-line-end", "error", 2, Utf16Le(u"\uFEFF[Description]\n[Text]\n啊a\n"), kFrequencies,
       kHeader, "LC_ALL=C.UTF-8", "table.txt:1:14"},
      {"source-lf-line-end", "warning", 1, Table({u"啊a\n吧b"}), kFrequencies, kHeader,
       "LC_ALL=C.UTF-8", "table.txt:7:3"},
      {"source-lone-cr", "warning", 1, clean + Utf16Le(u"吧b\r八ba\r\n")},
      {"source-last-line", "note", 0, clean + Utf16Le(u"吧")},
      {"source-missing-text", "error", 2, SourceTable({u"[Description]", u"Name=T"})},
      {"description-key-not-read", "warning", 1, TableWithDescription({u"MaxElement =2"})},
      {"description-invalid-number", "error", 2, TableWithDescription({u"MaxCodes=16 "}),
       kFrequencies, kHeader, "LC_ALL=C.UTF-8", "table.txt:2:10"},
      {"description-number-range", "note", 0, TableWithDescription({u"MaxCodes=260"})},
      {"description-text-spelling", "warning", 2, SourceTable({u"[text]", u"啊a"})},
      {"entry-no-entry", "warning", 1, Table({u"啊"})},
      {"entry-key-joins-word", "warning", 1, Table({u"乙B"}), kFrequencies, kHeader,
       "LC_ALL=C.UTF-8", "table.txt:7:2"},
      {"entry-empty-key", "warning", 1, Table({u"啊a  b"})},
      {"key-tab", "warning", 1, Table({u"啊a\tb"})},
      {"key-invalid-char", "warning", 1, Table({u"啊a1"}), kFrequencies, kHeader, "LC_ALL=C.UTF-8",
       "table.txt:7:3"},
      {"key-too-long", "warning", 1, Table({u"啊abcde"})},
      {"word-space", "warning", 1, Table({u"中 国zg"})},
      {"word-too-long", "warning", 1, Table({long_word + u"a"})},
      {"lone-surrogate", "warning", 1,
       Table({u"\xD800"
              u"a"})},
      {"entry-repeated-line", "note", 0, Table({u"啊a"})},
      {"entry-repeated-key", "note", 0, Table({u"直條圖jow jow"}), kFrequencies, kHeader,
       "LC_ALL=C.UTF-8", "table.txt:7:8"},
      {"entry-empty-line", "note", 0, Table({u""})},
      {"rime-left-out", "warning", 1, Table({u"丙\tab"}), kFrequencies, kHeader, "LC_ALL=C.UTF-8",
       "table.txt:7:2"},
      {"rime-duplicate", "note", 0, Table({u"吧c b"}), kFrequencies, kHeader, "LC_ALL=C.UTF-8",
       "table.txt:7:1"},
      {"rime-not-typable", "warning", 1, Table({u"啊a\u00E9"}), kFrequencies, kHeader,
       "LC_ALL=C.UTF-8", "table.txt:7:3"},
      {"rime-not-typable", "warning", 1, TableWithDescription({u"MaxCodes=1"}), kFrequencies,
       kHeader, "LC_ALL=C.UTF-8", "table.txt:6:2"},
      {"source-other-encoding", "warning", 1,
       clean +
           "\xB0\xD6"
           "ba\r\n" +
           Utf16Le(u"吧b\r\n"),
       kFrequencies, kHeader, "LC_ALL=C.UTF-8", "table.txt:7:1"},
      {"source-other-encoding", "warning", 1, clean + "\xB0\xD6" + "ba" + Utf16Le(u"\r\n"),
       kFrequencies, kHeader, "LC_ALL=C.UTF-8", "table.txt:7:1"},
      {"source-out-of-step", "error", 2,
       clean +
           "\xB0\xD6"
           "b\r\n" +
           Utf16Le(u"吧b\r\n"),
       kFrequencies, kHeader, "LC_ALL=C.UTF-8", "table.txt:7:1"},
      {"source-mend", "note", 2,
       clean +
           "\xB0\xD6"
           "b\r\n" +
           Utf16Le(u"吧b\r\n")},
      {"prompt-refused", "error", 2, Table({u" c"})},
      {"prompt-refused", "error", 2, Table({u"=a ="})},
      {"no-entries", "error", 2, SourceTable({u"[Text]"})},
      {"prompt-unused", "note", 1, Table({u"阿a A"})},
      {"prompt-tab-key", "error", 2, Table({u"阿a \t"})},
      {"pv-missing-end", "error", 2, clean, "八 5\n吧 20\n啊 10\n"},
      {"pv-empty-line", "error", 2, clean, "八 5\n\n吧 20\n啊 10\nEND\n"},
      {"pv-invalid-number", "error", 2, clean, "八 5\n吧 20 \n啊 10\nEND\n", kHeader,
       "LC_ALL=C.UTF-8", "pv.txt:2:3"},
      {"pv-byte-order-mark", "warning", 1, clean, "\xEF\xBB\xBF" + kFrequencies},
      {"pv-out-of-order", "warning", 1, clean, "八 5\n啊 10\n吧 20\nEND\n"},
      {"pv-repeated-word", "note", 0, clean, "八 5\n吧 20\n吧 21\n啊 10\nEND\n"},
      {"pv-frequency-range", "warning", 1, clean, "八 5\n吧 70000\n啊 10\nEND\n"},
      {"pv-negative-frequency", "warning", 1, clean, "八 5\n吧 -1\n啊 10\nEND\n"},
      {"pv-absent-words", "note", 0, clean, "八 5\n吧 20\nEND\n"},
      {"pv-utf16", "error", 2, clean, Utf16Le(u"\uFEFF八 5\r\nEND\r\n")},
      {"pv-charset", "warning", 1, clean, "\xB0\xCB 5\nEND\n", kHeader, "LC_ALL=C.UTF-8",
       "pv.txt:1:1"},
      {"missing-file", "error", 2, clean, ""},
      {"header-byte-order-mark", "error", 2, clean, kFrequencies, "\xEF\xBB\xBF" + kHeader},
      {"header-first-lines", "error", 2, clean, kFrequencies, "# table\n" + kHeader},
      {"header-missing-field", "error", 2, clean, kFrequencies,
       HeaderWithout("UUID = 6f0c2b1e-8a47-4d3b-9e25-1c7a5d9f3e80")},
      {"header-max-key-length", "error", 2, clean, kFrequencies,
       Replace(kHeader, "MAX_KEY_LENGTH = 4", "MAX_KEY_LENGTH = 64")},
      {"header-value-equals", "error", 2, clean, kFrequencies,
       Replace(kHeader, "NAME = T", "NAME = a=b=c")},
      {"header-ibus-misread", "warning", 1, clean, kFrequencies,
       Replace(kHeader, "NAME = T", "NAME = a==")},
      {"header-invalid-line", "note", 0, clean, kFrequencies,
       Replace(kHeader, "NAME = T", "NAME = T\nRULES = ce2:p11+p12+p21+p22")},
      {"header-utf16", "error", 2, clean, kFrequencies, Utf16Le(u"\uFEFFSCIM\r\n")},
      {"header-last-line", "warning", 1, clean, kFrequencies,
       HeaderWithout("BEGIN_CHAR_PROMPTS_DEFINITION")},
      {"header-crlf", "note", 0, clean, kFrequencies,
       Replace(kHeader, "NAME = T\n", "NAME = T\r\n")},
      {"header-charset", "warning", 1, clean, kFrequencies,
       Replace(kHeader, "NAME = T", "NAME = 拼音"), "LC_ALL=C"},
      {"locale-charset", "note", 1, clean, "END\n", kHeader, "LC_ALL=C"},
      {"locale-unmappable", "warning", 1, clean, "END\n", kHeader, "LC_ALL=C"},
  };
}

TEST_F(CheckTest, EachKindOfFinding) {
  for (const KindCase& c : KindCases()) {
    SCOPED_TRACE(c.kind);
    // Without an empty directory a file of the case before would stay. The missing-file case
    // depends on this: it writes no pv.txt and would otherwise find an old one.
    FreshDirectory();
    Put("table.txt", c.table);
    if (!c.pv.empty()) Put("pv.txt", c.pv);
    Put("header.txt", c.header);
    // The request is built by hand because the locale must be set for the child. It decides some
    // results: the same END-only pv.txt gives the two locale kinds under LC_ALL=C.
    TRunRequest launch = Launch({"table.txt"});
    launch.environment = {c.locale};
    RunResult result = RunProgram(launch);
    EXPECT_EQ(result.status, c.status) << result.out;
    // The first line of the report that ends in " [kind]" and names the severity.
    std::string tail = std::string(" [") + c.kind + "]";
    std::string severity = std::string(": ") + c.severity + ": ";
    std::string found;
    std::size_t start = 0;
    // Stops at the first line that fits both the kind and the severity. A kind reported with
    // another severity is passed over and ends as not found, so a change of severity fails the
    // test.
    while (start < result.out.size() && found.empty()) {
      std::size_t end = result.out.find('\n', start);
      // A last line without a line feed runs to the end of the text; start then moves past the
      // size and the loop ends.
      if (end == std::string::npos) end = result.out.size();
      std::string line = result.out.substr(start, end - start);
      if (line.size() > tail.size() && line.ends_with(tail) &&
          line.find(severity) != std::string::npos) {
        found = line;
      }
      start = end + 1;
    }
    // Ends the whole test, not just this case, so the kinds after it in the list are not tried in
    // that run. The checks with EXPECT let the loop go on.
    ASSERT_FALSE(found.empty()) << result.out;
    if (*c.location != '\0') {
      // What stands before ": warning: " or its like is the location: "table.txt:7:3: warning:
      // ..." gives "table.txt:7:3".
      EXPECT_EQ(found.substr(0, found.find(severity)), c.location) << result.out;
    }
  }
}

// Where the conversion stops within the source table, nothing is said of what it never reaches.
TEST_F(CheckTest, NothingPastWhereTheConversionStops) {
  PutClean();
  // Proper UTF-16 with bare LF line ends, so the conversion stops on the first line and no entry
  // is ever read.
  Put("table.txt", Utf16Le(u"\uFEFF[Description]\n[Text]\n啊a\n"));
  RunResult result = Run({"table.txt"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.out.find("[source-line-end]\n"), std::string::npos) << result.out;
  // The table does hold an entry, so to say that there are none would be untrue. The zero counts
  // in the summary below tell only what was read before the stop.
  EXPECT_EQ(result.out.find("[no-entries]"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("summary: 0 lines, 0 entries"), std::string::npos) << result.out;
}

TEST_F(CheckTest, MessagesQuoteTheConvertersText) {
  PutClean();
  // The space after 16 is what makes the number invalid, but the column is 3, where the number
  // begins: 吧 is 1 and the space before it 2.
  Put("pv.txt", "八 5\n吧 16 \n啊 10\nEND\n");
  RunResult result = Run({"table.txt"});
  EXPECT_NE(result.out.find("pv.txt:2:3: error: the conversion stops with \"'16 ' is not a valid "
                            "integer value\"; remove what follows the last digit "
                            "[pv-invalid-number]\n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(result.status, 2);
}

// Tables that once made the checker crash or report what is not there.
TEST_F(CheckTest, RegressionsStayMended) {
  struct Case {
    const char* what;
    std::vector<std::u16string> table;
    // Each row guards against one false report. In the second, "{" (7B) and "[" (5B) differ by 20
    // hex, just as "t" and "T" do, so folding case by that bit alone would take "{tEXT}" for
    // "[Text]". In the third, 中文 is 2D 4E 87 65 in UTF-16LE, without a zero byte.
    std::string absent;  ///< a kind the report must not hold
  } cases[] = {
      // A one-key entry whose word holds an LF: its key prompt spans two lines of the header.
      {"LF in a prompt word", {u"[Text]", u"中\nx a", u"国b"}, "[prompt-tab-key]"},
      // "{" is not "[" in another case.
      {"braces", {u"{tEXT}", u"[Text]", u"啊a"}, "[description-text-spelling]"},
      // UTF-16 lines of CJK alone hold no zero byte, as lines in another encoding do.
      {"CJK alone", {u"[Text]", u"中文", u"啊乡", u"中"}, "[source-other-encoding]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshDirectory();
    PutClean();
    // Replaces the clean pv.txt after PutClean has written it, so the order of these calls
    // matters.
    Put("pv.txt", "中 5\nEND\n");
    Put("table.txt", SourceTable(c.table));
    RunResult result = Run({"table.txt"});
    // Signal 0 means that the program ended by itself. Together with a status below 3, an empty
    // error stream and a summary in the report, it shows that the checker ran to its end, whatever
    // it found.
    EXPECT_EQ(result.signal, 0) << result.err;
    EXPECT_LT(result.status, 3);
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find("summary: "), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find(c.absent), std::string::npos) << result.out;
  }
}

// Characters of every plane and rare script, with the bytes 0D and 0A in their units, are no
// stretch of another encoding; nor are phrases held together by no-break spaces.
TEST_F(CheckTest, RareCharactersAreNoOtherEncoding) {
  PutClean();
  PutEntries({
      u"\U00020000\U0002A700\U0002B740\U0002B820\U0002CEB0\U00030000a",  // Extension B to G
      u"\u3400\u4DB5b",                                                  // Extension A
      u"\uE000\uF8FF\U000F0000c",                                        // private use
      u"\u0D30\u0D0Ad",
      u"\u4E2D\u0D30\u0D0Ae",
      u"\u0D85\u0D8Af",  // Malayalam, Sinhala
      u"\u0A05\u0A0Ag",
      u"\u4E0D\u4E0A\u0D0Dh",  // Gurmukhi, U+xx0D
      u"IE\u00A03.0ie",
      u"WINDOWS\u00A095win",
      u"夏威夷\u00A0HIxwy",
  });
  RunResult result = Run({"table.txt"});
  // Matches the start of the tag, so no finding of the source- family may appear, not only the one
  // about another encoding.
  EXPECT_EQ(result.out.find("[source-"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("[entry-key-joins-word]"), std::string::npos) << result.out;
  // Only jscin and PIME cut a phrase at its no-break space, which tabulor-cin leaves out.
  for (const std::string& line : Lines(result.out)) {
    // Notes are let through. Any other warning means that the checker misread one of these
    // characters or a no-break space.
    if (line.find(": warning: ") != std::string::npos) {
      EXPECT_TRUE(line.ends_with("[cin-left-out]")) << line;
    }
  }
}

// runtime::Quoted text shows on one line, control characters escaped, and is cut to 60 characters.
TEST_F(CheckTest, QuotedTextIsOneLineAndBounded) {
  PutClean();
  std::u16string long_word(200, u'中');
  // The first line puts a control character within a key, the second a word of 402 characters:
  // 200, then U+0085, a space and 200 more. The space is what draws the finding, though it lies
  // far beyond the part that is quoted.
  PutEntries(
      {u"啊a\x01"
       u"b",
       long_word + u"\u0085 " + long_word + u"a"});
  RunResult result = Run({"table.txt"});
  EXPECT_NE(result.out.find("the key 'a\\x01b' holds '\\x01'"), std::string::npos) << result.out;
  std::string sixty;
  // Counts characters, not bytes: sixty of them are 180 bytes of UTF-8, so a cut by bytes would
  // give a shorter quote and fail.
  for (int i = 0; i < 60; ++i) sixty += "中";
  EXPECT_NE(result.out.find("the word '" + sixty + "...' holds a space"), std::string::npos)
      << result.out;
  for (char c : result.out) {
    // Where char is signed, the bytes of UTF-8 from 80 up are negative and would compare as less
    // than 0x20. The cast keeps them from passing for control characters.
    auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte >= 0x20 || c == '\n') << static_cast<int>(byte);
  }
}

// A file that cannot be read is named, with the system's reason.
TEST_F(CheckTest, ReadFailureNamesTheFile) {
  for (const char* name : {"pv.txt", "header.txt", "table.txt"}) {
    SCOPED_TRACE(name);
    FreshDirectory();
    PutClean();
    std::filesystem::remove(Path(name));
    // A directory under the file's name can be opened on Linux, but reading it fails with EISDIR,
    // number 21. This gives a read failure for any user, root included. The file must be removed
    // first, as a directory cannot take the name of an existing file.
    std::filesystem::create_directory(Path(name));
    RunResult result = Run({"table.txt"});
    EXPECT_NE(result.out.find(std::string(name) + ":1:1: error: " + name +
                              " cannot be read: Is a directory; the conversion stops with 'I/O "
                              "error 21' [read-failure]"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.status, 2);
  }
  // Permission denied: as root, mode 000 stops no read, so the check runs as nobody.
  std::string setpriv = "/usr/bin/setpriv";
  // Comes after the directory checks, so those have run in any case. Only the permission part is
  // skipped.
  if (::geteuid() == 0 && !std::filesystem::exists(setpriv)) {
    GTEST_SKIP() << "running as root without setpriv: a mode 000 file would be read";
  }
  FreshDirectory();
  PutClean();
  // The child may run as another user, who must be able to enter this directory. Otherwise the
  // failure would concern the directory and not pv.txt.
  std::filesystem::permissions(dir_->path(), std::filesystem::perms(0755));
  std::filesystem::permissions(Path("pv.txt"), std::filesystem::perms::none);
  TRunRequest launch = Launch({"table.txt"});
  if (::geteuid() == 0) {
    // setpriv takes its own options first and then the command to run, so the checker moves from
    // `binary` into the arguments. Clearing the groups drops root's supplementary ones, which a
    // change of user and group id alone would leave in place.
    launch.arguments = {"--reuid=nobody", "--regid=nogroup", "--clear-groups", binary_,
                        "table.txt"};
    launch.binary = setpriv;
  }
  RunResult result = RunProgram(launch);
  EXPECT_NE(result.out.find("pv.txt:1:1: error: pv.txt cannot be read: Permission denied"),
            std::string::npos)
      << result.out << result.err;
}

// The bytes of UTF-8 text in another character set, through iconv.
std::string Encoded(const std::string& utf8, const char* charset) {
  // The target comes first and the source second. UTF-16LE and UTF-16BE, named with their byte
  // order, add no mark of their own, so a fixture with a mark puts EF BB BF at the start of its
  // UTF-8 text and has it converted along.
  iconv_t cd = iconv_open(charset, "UTF-8");
  // Four bytes of output for each byte of input, and some to spare, are more than UTF-16 or GBK
  // needs: an ASCII letter grows from one byte to two at most.
  std::string out(4 * utf8.size() + 16, '\0');
  // iconv takes a pointer to non-const text but only reads from it.
  char* in = const_cast<char*>(utf8.data());
  char* op = out.data();
  std::size_t in_left = utf8.size(), out_left = out.size();
  iconv(cd, &in, &in_left, &op, &out_left);
  iconv_close(cd);
  // iconv has lowered out_left by what it wrote, so the difference is the length of the result and
  // the unused zeros are cut off.
  out.resize(out.size() - out_left);
  return out;
}

struct MendCase {
  const char* what;
  const char* kind;       ///< the finding that asks for the mend
  // Often the same as `kind`. It differs where several findings about a damaged table share one
  // command, which the source-mend note gives.
  const char* mend_kind;  ///< the finding whose message ends with the command
  std::string table;
  std::string pv = kFrequencies;
  std::string header = kHeader;
  // The argument of the second run. Where the command mends pv.txt or header.txt it stays
  // table.txt, since the checker takes only the table's name and reads the other two beside it.
  const char* checked = "table.txt";  ///< the file the command writes, checked again
};

std::vector<MendCase> MendCases() {
  // The last line has no line end on purpose, so the command must also cope with a table that
  // stops right after its last key.
  const std::string utf8_lf = "[Description]\nName=T\n[Text]\n啊a\n吧b\n八ba";
  const std::string utf8_crlf = "[Description]\r\nName=T\r\n[Text]\r\n啊a\r\n吧b\r\n八ba\r\n";
  // GBK writes 爸 in two bytes, so "爸b" with CR LF is five bytes and puts the UTF-16 after it out
  // of step, while "爸ba" with CR LF is six and does not. The two need separate rows, as they are
  // reported as different kinds.
  std::string clean = Table({});
  return {
      {"UTF-8, LF", "source-encoding", "source-encoding", utf8_lf, kFrequencies, kHeader,
       "TABLE-UTF16.txt"},
      {"UTF-8 with its mark, CR LF", "source-encoding", "source-encoding",
       "\xEF\xBB\xBF" + utf8_crlf, kFrequencies, kHeader, "TABLE-UTF16.txt"},
      {"UTF-16BE with its mark", "source-encoding", "source-encoding",
       Encoded("\xEF\xBB\xBF" + utf8_crlf, "UTF-16BE"), kFrequencies, kHeader, "TABLE-UTF16.txt"},
      {"UTF-16LE without its mark, LF", "source-encoding", "source-encoding",
       Utf16Le(u"[Description]\nName=T\n[Text]\n啊a\n"), kFrequencies, kHeader, "TABLE-UTF16.txt"},
      {"LF line ends", "source-line-end", "source-mend",
       Utf16Le(u"\uFEFF[Description]\n[Text]\n啊a\n"), kFrequencies, kHeader, "FIXED.txt"},
      {"a GBK line and a UTF-8 line", "source-other-encoding", "source-mend",
       clean + Encoded("爸ba\r\n", "GBK") + Utf16Le(u"阿a\r\n") + "中文zw\r\n" +
           Utf16Le(u"八b\r\n"),
       kFrequencies, kHeader, "FIXED.txt"},
      {"a GBK line of an odd length", "source-out-of-step", "source-mend",
       clean + Encoded("爸b\r\n", "GBK") + Utf16Le(u"阿a\r\n八b\r\n"), kFrequencies, kHeader,
       "FIXED.txt"},
      {"a line of UTF-16 swallowed with an LF", "source-lf-line-end", "source-mend",
       Table({u"啊a\n吧b"}), kFrequencies, kHeader, "FIXED.txt"},
      {"a GBK line that kept the CR LF of UTF-16", "source-other-encoding", "source-mend",
       clean + Encoded("爸ba", "GBK") + Utf16Le(u"\r\n阿a\r\n"), kFrequencies, kHeader,
       "FIXED.txt"},
      {"pv.txt with a byte-order mark", "pv-byte-order-mark", "pv-byte-order-mark", clean,
       "\xEF\xBB\xBF" + kFrequencies},
      {"header.txt with a byte-order mark", "header-byte-order-mark", "header-byte-order-mark",
       clean, kFrequencies, "\xEF\xBB\xBF" + kHeader},
      {"pv.txt in UTF-16", "pv-utf16", "pv-utf16", clean,
       Encoded("\xEF\xBB\xBF" + kFrequencies, "UTF-16LE")},
      {"pv.txt in UTF-16BE without a mark", "pv-utf16", "pv-utf16", clean,
       Encoded(kFrequencies, "UTF-16BE")},
      {"pv.txt in GBK", "pv-charset", "pv-charset", clean, Encoded(kFrequencies, "GBK")},
      {"pv.txt out of order", "pv-out-of-order", "pv-out-of-order", clean,
       "八 5\n啊 10\n吧 20\nEND\n"},
      {"header.txt in UTF-16", "header-utf16", "header-utf16", clean, kFrequencies,
       Encoded(kHeader, "UTF-16LE")},
      {"header.txt in GBK", "header-charset", "header-charset", clean, kFrequencies,
       Replace(kHeader, "NAME = T", Encoded("NAME = 拼音", "GBK"))},
  };
}

// The command at the end of the first message of `kind`, after its last "with: ".
std::string MendCommand(const std::string& report, const std::string& kind) {
  std::string tail = " [" + kind + "]\n";
  std::size_t end = report.find(tail);
  if (end == std::string::npos) return "";
  // Searches backwards from the tag, so if a message uses "with: " earlier in its text, the last
  // one starts the command.
  std::size_t start = report.rfind("with: ", end);
  std::size_t line = report.rfind('\n', end);
  // The search may have run into an earlier line. A "with: " before the last line feed belongs to
  // another finding, so the answer is empty, as it is for a kind that is not reported.
  if (start == std::string::npos || (line != std::string::npos && start < line)) return "";
  // 6 is the length of "with: ".
  return report.substr(start + 6, end - start - 6);
}

// Every command that a report gives as a mend works as it stands: run on its fixture, the file
// it writes is checked again, clean of what it mends.
TEST_F(CheckTest, EveryMendCommandWorks) {
  for (const MendCase& c : MendCases()) {
    SCOPED_TRACE(c.what);
    FreshDirectory();
    Put("table.txt", c.table);
    Put("pv.txt", c.pv);
    Put("header.txt", c.header);
    RunResult first = Run({"table.txt"});
    // The finding must be there before the mend; otherwise its absence afterwards would prove
    // nothing.
    ASSERT_NE(first.out.find(std::string(" [") + c.kind + "]\n"), std::string::npos) << first.out;
    std::string command = MendCommand(first.out, c.mend_kind);
    ASSERT_FALSE(command.empty()) << first.out;
    // Launch sets the request up as for the checker, so the command's plain file names mean the
    // files of this fixture; only the program is then changed to the shell.
    TRunRequest shell = Launch({"-c", command});
    shell.binary = "/bin/sh";
    RunResult mended = RunProgram(shell);
    ASSERT_EQ(mended.status, 0) << command << "\n" << mended.err;
    RunResult second = Run({c.checked});
    // Both kinds must be gone: the damage itself and the message that offered the command.
    for (const char* kind : {c.kind, c.mend_kind}) {
      EXPECT_EQ(second.out.find(std::string(" [") + kind + "]"), std::string::npos)
          << command << "\n"
          << second.out;
    }
    // No error may be left, so the mended files can be converted. Warnings and notes that the mend
    // is not about are allowed.
    EXPECT_LT(second.status, 2) << second.out;
  }
}

// The frequency each word of the broken tables below was meant to have.
const std::map<std::string, int> kMeantFrequencies = {{"一", 5306}, {"八", 5}, {"吧", 20},
                                                      {"啊", 10},   {"爸", 7}, {"阿", 3}};
// They in byte order: 一 E4 B8 80, 八 E5 85 AB, 吧 E5 90 A7, 啊 E5 95 8A, 爸 E7 88 B8, 阿 E9 98 BF.
const std::string kAllFrequencies = "八 5\n吧 20\n啊 10\n爸 7\n阿 3\nEND\n";

// Unlike MendCase, this names no kinds: the test follows whatever commands the report gives and
// judges the outcome by the frequencies. The first two rows combine faults in one file, others
// spread them over two files, so that the mends can get in each other's way.
struct BrokenTable {
  const char* what;
  std::string table;
  std::string pv;
  std::vector<std::string> words;  ///< the words that the mended table gives their frequency
  std::string header = kHeader;
};

std::vector<BrokenTable> BrokenTables() {
  // Read as part of the first word, the mark makes 一 begin with EF instead of E4, which sorts
  // after 八 (E5 85 AB). The first table is thus out of order only because of its mark, and sorting
  // it with the mark still in place would move 一 away from its position.
  const std::string mark = "\xEF\xBB\xBF";
  std::string clean = Table({});
  std::vector<std::string> three = {"八", "吧", "啊"};
  // 爸 and 阿 are found only in the lines added to the clean table, many of them in another
  // encoding, so their frequencies show that those lines came through the mend.
  std::vector<std::string> five = {"八", "吧", "啊", "爸", "阿"};
  return {
      {"pv.txt with a byte-order mark, in order but for it",
       Table({u"一y"}),
       mark + "一 5306\n一丁 7\n八 5\n吧 20\n啊 10\nEND\n",
       {"一", "八", "吧", "啊"}},
      {"pv.txt with a byte-order mark, out of order besides",
       Table({u"一y"}),
       mark + "一 5306\n啊 10\n吧 20\n八 5\nEND\n",
       {"一", "八", "吧", "啊"}},
      {"a GBK line that kept the CR LF of UTF-16",
       clean + Encoded("爸ba", "GBK") + Utf16Le(u"\r\n阿a\r\n"), kAllFrequencies, five},
      {"a GBK line of an odd length that kept the CR LF of UTF-16",
       clean + Encoded("爸b", "GBK") + Utf16Le(u"\r\n阿a\r\n八b\r\n"), kAllFrequencies, five},
      {"a UTF-8 line with the CR LF of UTF-16 after a GBK line with its own",
       clean + Encoded("爸ba\r\n", "GBK") + "阿a" + Utf16Le(u"\r\n八b\r\n"), kAllFrequencies, five},
      {"GBK and UTF-8 lines, pv.txt out of order",
       clean + Encoded("爸ba\r\n", "GBK") + Utf16Le(u"阿a\r\n") + "中文zw\r\n" +
           Utf16Le(u"八b\r\n"),
       "八 5\n啊 10\n吧 20\n爸 7\n阿 3\nEND\n", five},
      {"header.txt with a byte-order mark, pv.txt in GBK", clean, Encoded(kFrequencies, "GBK"),
       three, mark + kHeader},
      {"a UTF-8 table, pv.txt in UTF-16 with its mark",
       "[Description]\nName=T\n[Text]\n啊a\n吧b\n八ba\n", Encoded(mark + kFrequencies, "UTF-16LE"),
       three},
      {"LF line ends, pv.txt with a byte-order mark",
       Utf16Le(u"\uFEFF[Description]\n[Text]\n啊a\n吧b\n八ba\n"), mark + kFrequencies, three},
  };
}

// Each finding that ends in a command, as its kind and the command, in the report's order.
std::vector<std::pair<std::string, std::string>> MendsOf(const std::string& report) {
  std::vector<std::pair<std::string, std::string>> mends;
  for (const std::string& line : Lines(report)) {
    std::size_t kind = line.rfind(" [");
    std::size_t with = line.rfind("with: ");
    // Leaves out findings without a command and the summary lines. The command has to stand before
    // the tag, as in "... with: COMMAND [kind]".
    if (kind == std::string::npos || with == std::string::npos || with > kind) continue;
    // The 3 stands for the space, the "[" and the "]" around the kind: " [pv-utf16]" is 11 bytes
    // long, which leaves 8 for the name.
    mends.emplace_back(line.substr(kind + 2, line.size() - kind - 3),
                       line.substr(with + 6, kind - with - 6));
  }
  return mends;
}

// The frequency of each word in the body of a SCIM text table.
std::map<std::string, int> FrequenciesOf(const std::string& table) {
  std::map<std::string, int> frequencies;
  for (const std::string& line : Section(table, "BEGIN_TABLE", "END_TABLE")) {
    // A line holds key, word and frequency with tabs between. In "ba\t八\t5" the tabs are at bytes
    // 2 and 6, so the word is the three bytes from 3 and the number starts at 7. A word with
    // several keys has several lines, and the last one read is kept.
    std::size_t first = line.find('\t'), last = line.rfind('\t');
    frequencies[line.substr(first + 1, last - first - 1)] = std::stoi(line.substr(last + 1));
  }
  return frequencies;
}

// Following every command that a report gives, as it stands and in the report's order, then
// checking again and again until none is given, leaves each mended finding gone and gives every
// word the frequency it was meant to have: no mend undoes what another mended, and none takes a
// word's frequency away.
TEST_F(CheckTest, FollowingEveryMendLosesNoFrequency) {
  for (const BrokenTable& c : BrokenTables()) {
    SCOPED_TRACE(c.what);
    FreshDirectory();
    Put("table.txt", c.table);
    Put("pv.txt", c.pv);
    Put("header.txt", c.header);
    std::vector<std::string> followed;  // the kinds mended in the last round
    bool settled = false;
    // A round checks, then runs the commands. The last check must find none, so at most three
    // rounds of mending are allowed before the fourth has to come out settled. The limit also
    // stops mends that bring each other's findings back.
    for (int round = 0; round < 4 && !settled; ++round) {
      RunResult report = Run({"table.txt"});
      // Empty in the first round. Later it holds the kinds mended just before, each of which must
      // have left the report.
      for (const std::string& kind : followed) {
        EXPECT_EQ(report.out.find(" [" + kind + "]"), std::string::npos)
            << "round " << round << "\n"
            << report.out;
      }
      std::vector<std::pair<std::string, std::string>> mends = MendsOf(report.out);
      settled = mends.empty();
      if (settled) {
        EXPECT_LT(report.status, 2) << report.out;
      }
      followed.clear();
      // All commands come from one report and run in its order, so a later one works on files that
      // earlier ones may have changed since the report was made. This is where one mend could undo
      // another.
      for (const auto& [kind, command] : mends) {
        TRunRequest shell = Launch({"-c", command});
        shell.binary = "/bin/sh";
        RunResult mended = RunProgram(shell);
        ASSERT_EQ(mended.status, 0) << command << "\n" << mended.err;
        followed.push_back(kind);
      }
      // The mended table is the one to go on with.
      for (const char* written : {"FIXED.txt", "TABLE-UTF16.txt"}) {
        // Done after all commands of the round, so each of them still finds table.txt under the
        // name the report used. The rename replaces the old table, and the next round checks the
        // mended one.
        if (Has(written)) std::filesystem::rename(Path(written), Path("table.txt"));
      }
    }
    ASSERT_TRUE(settled);
    // The converter, not the checker, has the last word: it must accept the mended files, and the
    // frequencies are read from the table it writes.
    ASSERT_EQ(RunBinary(TABULOR_BINARY, {"table.txt", "out.txt"}).status, 0);
    std::map<std::string, int> frequencies = FrequenciesOf(Get("out.txt"));
    for (const std::string& word : c.words) {
      // Looked up with count first, because operator[] would add a lost word with frequency 0 and
      // blur the difference between a missing word and a wrong number.
      ASSERT_TRUE(frequencies.count(word)) << word << "\n" << Get("out.txt");
      EXPECT_EQ(frequencies[word], kMeantFrequencies.at(word)) << word;
    }
  }
}

}  // namespace
}  // namespace tabulor::testing
