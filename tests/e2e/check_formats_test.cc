// tabulor-check on tables of the other formats: told from their content or forced with --from,
// read with the exporters' readers, and checked against the input methods' models; and the
// notes on the input methods that reorder candidates whatever the table's order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace tabulor::testing {
namespace {

class CheckFormatsTest : public ProgramTest {
 protected:
  CheckFormatsTest() { binary_ = TABULOR_CHECK_BINARY; }

  /// The report's lines that end in " [kind]".
  static std::vector<std::string> OfKind(const std::string& report, const std::string& kind) {
    std::vector<std::string> found;
    for (const std::string& line : Lines(report)) {
      if (line.ends_with(" [" + kind + "]")) found.push_back(line);
    }
    return found;
  }
};

// 甲 is U+7532, 乙 U+4E59: of two words of equal frequency, IBus lists 乙 first.
const std::string kScimTable =
    "SCIM_Generic_Table_Phrase_Library_TEXT\nVERSION_1_0\nBEGIN_DEFINITION\nNAME = T\n"
    "VALID_INPUT_CHARS = abc\nMAX_KEY_LENGTH = 4\nEND_DEFINITION\nBEGIN_TABLE\n"
    "ab\t甲\t5\nab\t乙\t5\nab\t甲\t5\nc\t丙\tx\nEND_TABLE\n";
const std::string kLibimeTable = "KeyCode=abcdé\nLength=4\n[Data]\nab 甲\nab 乙\naé 丁\nab 甲\nb\n";
const std::string kRimeTable =
    "---\nname: r\nversion: \"1\"\nsort: by_weight\n...\n甲\tab\t5\n乙\tab\t4\n丁\ta b\t1\n";
const std::string kCinTable =
    "%gen_inp\n%ename T\n%chardef begin\nab 甲\nab 乙\nab 甲\n%chardef end\n";

// Each format, told from its content: the reader's finding and the models' at FILE:LINE:COLUMN,
// the summary of what applies, and neither pv.txt nor header.txt asked for.
TEST_F(CheckFormatsTest, EachFormatIsReadAndCheckedByItsModels) {
  struct Case {
    const char* file;
    std::string table;
    const char* format;
    std::vector<std::string> expected;  ///< the start of each line, to its kind's end
    int status;
  } cases[] = {
      {"t.txt",
       kScimTable,
       "scim",
       {"t.txt:12:1: warning: frequency 'x' is no whole number; 0 kept [invalid-frequency]",
        "t.txt:11:1: note: the entry of the word '甲' and the key 'ab' repeats that of line 9: "
        "Rime keeps one, and tabulor-rime leaves this one out [rime-duplicate]",
        "t.txt:10:1: note: IBus (ibus-table) lists the candidates of a code by frequency, "
        "highest first, and those of equal frequency in the code-point order of their words, "
        "whatever the table's order: the code 'ab' lists '乙' (line 10) before '甲' (line 9); "
        "give them different frequencies to order them [ibus-reorders]"},
       1},
      {"t.txt",
       kLibimeTable,
       "libime",
       {"t.txt:8:1: warning: a line without a word, passed over [no-word]",
        "t.txt:6:1: warning: the key 'aé' holds 'é', which Rime's speller does not take as a key "
        "(it takes printable ASCII): the entry is in Rime's dictionary but cannot be typed; "
        "change the key [rime-not-typable]",
        "t.txt:7:1: note: libime drops the entry 'ab 甲': it repeats the entry of line 4; "
        "tabulor-fcitx5 leaves it out [fcitx5-duplicate]"},
       1},
      {"t.dict.yaml",
       kRimeTable,
       "rime",
       {"t.dict.yaml:8:1: warning: the key 'a b' holds a space, a tab, a line break or a zero "
        "character, which would split it in Rime's dictionary: tabulor-rime leaves the entry "
        "out; separate keys with one space [rime-left-out]",
        "t.dict.yaml:8:1: warning: libime drops the entry 'a b 丁': its code holds a character "
        "outside KeyCode; tabulor-fcitx5 leaves it out [fcitx5-left-out]"},
       1},
      {"t.cin",
       kCinTable,
       "cin",
       {"t.cin:6:1: note: the .cin readers do not all read the entry 'ab 甲' alike: it repeats "
        "the entry of line 4; tabulor-cin leaves it out [cin-duplicate]"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    FreshDirectory();
    Put(c.file, c.table);
    RunResult result = Run({c.file});
    EXPECT_EQ(result.status, c.status) << result.out;
    EXPECT_EQ(result.err, "");
    for (const std::string& line : c.expected) {
      EXPECT_NE(result.out.find(line + "\n"), std::string::npos) << line << "\n" << result.out;
    }
    // Only a source table reads pv.txt and header.txt, and only it is converted to SCIM's table.
    EXPECT_EQ(result.out.find("pv.txt"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("header.txt"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("[missing-file]"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("summary: SCIM"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(std::string("summary: a table of the format ") + c.format + ", "),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("summary: fcitx5 (libime) leaves out "), std::string::npos);
  }
}

// The reader's findings are capped per kind like the checker's own.
TEST_F(CheckFormatsTest, ReaderFindingsAreCappedPerKind) {
  Put("t.txt", "KeyCode=ab\n[Data]\nab 甲\na\nb\n");
  RunResult result = Run({"--max-per-kind=1", "t.txt"});
  EXPECT_EQ(OfKind(result.out, "no-word"),
            (std::vector<std::string>{"t.txt:4:1: warning: a line without a word, passed over "
                                      "[no-word]",
                                      "... and 1 more [no-word]"}))
      << result.out;
}

// --from as the exporters take it: it forces a format, a reader's failure is named at its file
// and line, and an unknown name is refused with the exporters' message.
TEST_F(CheckFormatsTest, FromForcesTheFormat) {
  Put("t.txt", kScimTable);
  RunResult forced = Run({"--from=cin", "t.txt"});
  EXPECT_EQ(forced.status, 2);
  EXPECT_EQ(OfKind(forced.out, "read-failure"),
            std::vector<std::string>{"t.txt:13:1: error: the exporters stop with 'File format "
                                     "error! the file ends before its %chardef begin line' "
                                     "[read-failure]"})
      << forced.out;
  // Named a source table, it is checked as one: its encoding, and pv.txt and header.txt.
  RunResult source = Run({"--from=source", "t.txt"});
  EXPECT_EQ(source.status, 2);
  EXPECT_EQ(OfKind(source.out, "source-encoding").size(), 1u) << source.out;
  EXPECT_EQ(OfKind(source.out, "missing-file").size(), 2u) << source.out;
  EXPECT_EQ(OfKind(source.out, "table-format").size(), 0u) << source.out;

  RunResult bogus = Run({"--from=bogus", "t.txt"});
  binary_ = TABULOR_FCITX5_BINARY;
  RunResult exporter = Run({"--from=bogus", "t.txt", "out"});
  EXPECT_EQ(bogus.status, 2);
  const std::string refusal =
      ": --from takes one of source, scim, libime, rime, cin, not 'bogus'\n";
  EXPECT_EQ(bogus.err.rfind("tabulor-check" + refusal, 0), 0u) << bogus.err;
  EXPECT_EQ(exporter.err.rfind("tabulor-fcitx5" + refusal, 0), 0u) << exporter.err;
}

// A file that fits no format gets the exporters' refusal, which says what was looked for, and
// is then checked as the source table that tabulor reads it as.
TEST_F(CheckFormatsTest, AFileThatFitsNoFormatIsRefusedAsTheExportersRefuseIt) {
  Put("t.txt", "[Description]\n[Text]\n啊a\n");
  RunResult check = Run({"t.txt"});
  binary_ = TABULOR_FCITX5_BINARY;
  RunResult exporter = Run({"t.txt", "out"});
  ASSERT_EQ(exporter.status, 1) << exporter.err;
  std::size_t begin = exporter.err.find("File format error!");
  std::size_t end = exporter.err.rfind(" [");
  ASSERT_NE(begin, std::string::npos) << exporter.err;
  std::string refusal = exporter.err.substr(begin, end - begin);
  EXPECT_NE(refusal.find("nor a .cin file"), std::string::npos) << refusal;
  EXPECT_EQ(
      OfKind(check.out, "table-format"),
      std::vector<std::string>{"t.txt:1:1: error: the exporters refuse the table: '" + refusal +
                               "'; it is checked as a source table, as tabulor reads it "
                               "[table-format]"})
      << check.out;
  EXPECT_EQ(OfKind(check.out, "source-encoding").size(), 1u) << check.out;
  EXPECT_EQ(check.status, 2);
}

// The notes on the orders that IBus and Rime make of their own: where they apply, once each
// at the first place, notes only; where they do not, none.
TEST_F(CheckFormatsTest, ReorderNotes) {
  struct Case {
    const char* what;
    std::vector<std::u16string> entries;  ///< after the description, none in pv.txt
    std::string ibus;                     ///< FILE:LINE:COLUMN of the IBus note, or ""
    std::string rime;                     ///< of the Rime note, or ""
    std::string ibus_ends = "";           ///< what the IBus note says last of the codes
  } cases[] = {
      {"equal frequencies out of code-point order",
       {u"甲ab", u"乙ab", u"丙c"},
       "t.txt:5:1",
       "t.txt:4:1"},
      {"equal frequencies in code-point order", {u"乙ab", u"甲ab", u"丙c"}, "", "t.txt:4:1"},
      {"the first of two codes",
       {u"甲c", u"戊ab", u"乙ab", u"丙c"},
       "t.txt:6:1",
       "t.txt:4:1",
       "and 1 other code alike"},
      {"one candidate a code", {u"甲ab", u"乙b", u"丙c"}, "", ""},
      // Rime keeps one of a word repeated with its code, and IBus lists it once.
      {"a repeat", {u"甲ab", u"甲ab"}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshDirectory();
    std::vector<std::u16string> lines = {u"[Description]", u"Name=T", u"[Text]"};
    lines.insert(lines.end(), c.entries.begin(), c.entries.end());
    Put("t.txt", SourceTable(lines));
    Put("pv.txt", "END\n");
    Put("header.txt",
        "SCIM_Generic_Table_Phrase_Library_TEXT\nVERSION_1_0\nBEGIN_DEFINITION\nUUID = u\n"
        "SERIAL_NUMBER = 1\nNAME = T\nVALID_INPUT_CHARS = abc\nMAX_KEY_LENGTH = 4\n"
        "BEGIN_CHAR_PROMPTS_DEFINITION\n");
    RunResult result = Run({"t.txt"});
    for (const auto& [kind, place] :
         {std::pair{"ibus-reorders", c.ibus}, {"rime-reorders", c.rime}}) {
      std::vector<std::string> notes = OfKind(result.out, kind);
      if (place.empty()) {
        EXPECT_TRUE(notes.empty()) << result.out;
        continue;
      }
      ASSERT_EQ(notes.size(), 1u) << result.out;
      EXPECT_EQ(notes[0].rfind(place + ": note: ", 0), 0u) << notes[0];
    }
    if (!c.ibus_ends.empty()) {
      EXPECT_NE(result.out.find(c.ibus_ends + "; give them different frequencies"),
                std::string::npos)
          << result.out;
    }
    // Notes only: the words absent from pv.txt are a note too.
    EXPECT_EQ(result.status, 0) << result.out;
  }
}

}  // namespace
}  // namespace tabulor::testing
