// tabulor's .cin files through hime's and gcin's own compilers, read back with hime-gtab2cin.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/cin_tools_support.h"
#include "e2e/e2e_support.h"
#include "test_support.h"

namespace tabulor::testing {
namespace {

// A source table of every kind of code and word the .cin format meets: codes of 1 to 10 keys,
// digits, punctuation and upper-case keys after the first, equal frequencies, words beginning
// with "#" or "%", characters beyond the BMP, and a few entries that must be left out.
std::vector<std::u16string> GeneratedLines() {
  const std::u16string keys = u"bcdefghijklmnopqrstuvwxyz0123456789!$&*+,-./:;<=>?@[]^_~%\"'ABQZ";
  const std::u16string words[] = {u"甲",   u"乙",           u"#丙", u"%丁", u"\U00020000",
                                  u"戊己", u"\U0002A6D6庚", u"辛",  u"壬癸"};
  std::vector<std::u16string> lines = {u"[Description]", u"Name=生成 表", u"[Text]"};
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245 + 12345;
    return (seed >> 16) & 0x7FFF;
  };
  for (std::size_t length = 1; length <= 10; ++length) {
    for (int i = 0; i < 12; ++i) {
      std::u16string code = u"a";
      while (code.size() < length) code += keys[next() % keys.size()];
      std::u16string line = words[next() % std::size(words)] + code;
      if (i % 4 == 0) line += u" " + code.substr(0, (length + 1) / 2);  // a second code
      lines.push_back(line);
    }
  }
  // Left out: white space in the word, a code too long, a repeat.
  lines.push_back(u"中 文abc");
  lines.push_back(u"長aaaaaaaaaaa");
  lines.push_back(u"甲a");
  lines.push_back(u"甲a");
  return lines;
}

// Equal values for a few words, so that ties keep table order.
const char kGeneratedPv[] = "#丙 7\n%丁 7\n乙 7\n甲 9\nEND\n";

// Lines of which tabulor-cin leaves entries out, one kind or more each, beside entries it keeps:
// an empty code, keys no reader takes, codes read as commands, white space and a control
// character in the word, a word too long for hime, a repeat.
std::vector<std::u16string> LeavingOutLines() {
  return {u"空ab  cd",        u"鍵a#b ac",
          u"鍵a\u00E9 ad",    u"令ae %c",
          u"令a%chardef",     u"中\u3000文af",
          u"控\u0007制ag ah", u"啊a",
          u"丁ak ak",         std::u16string(134, u'長') + u"ai aj"};
}

/// The bundled example's lines, the generated lines of codes of three keys or more (few of them
/// repeats: the report names at most 10 of a kind), and the lines of entries left out.
std::vector<std::u16string> TestedTogether() {
  std::string bytes = ReadFile(std::string(TABULOR_EXAMPLES) + "/pinyin.txt");
  std::u16string units;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                   static_cast<unsigned char>(bytes[i + 1]) << 8);
  }
  std::vector<std::u16string> lines;
  for (std::size_t start = 0, end; start < units.size(); start = end + 2) {
    end = units.find(u"\r\n", start);
    lines.push_back(units.substr(start, end - start));
  }
  const std::vector<std::u16string> generated = GeneratedLines();
  for (auto line = std::find(generated.begin(), generated.end(), u"[Text]") + 1;
       line != generated.end(); ++line) {
    std::size_t key = line->find(u'a', 1);
    std::size_t end = std::min(line->find(u' ', key), line->size());
    if (key != std::u16string::npos && end >= key + 3) lines.push_back(*line);
  }
  for (const std::u16string& line : LeavingOutLines()) lines.push_back(line);
  return lines;
}

/// The example's pv.txt and the generated lines' values, in byte order.
std::string PvTogether() {
  std::map<std::string, std::string> values;
  for (const std::string& text :
       {ReadFile(std::string(TABULOR_EXAMPLES) + "/pv.txt"), std::string(kGeneratedPv)}) {
    std::stringstream lines(text);
    for (std::string line; std::getline(lines, line) && line != "END";) {
      values.emplace(line.substr(0, line.find(' ')), line);
    }
  }
  std::string pv;
  for (const auto& [word, line] : values) pv += line + "\n";
  return pv + "END\n";
}

/// One entry of the converter's SCIM table, with the source line it came from.
struct TConverted {
  std::size_t line = 0;
  std::string code;
  std::string word;
  long frequency = 0;
};

/// The converter's "code TAB word TAB frequency" lines, in the table's order.
std::vector<TConverted> ConverterEntries(const std::string& table) {
  std::vector<TConverted> entries;
  std::stringstream lines(table.substr(table.find("\nBEGIN_TABLE\n") + 13));
  for (std::string line; std::getline(lines, line) && line != "END_TABLE";) {
    std::size_t tab = line.find('\t'), last = line.rfind('\t');
    entries.push_back({0, line.substr(0, tab), line.substr(tab + 1, last - tab - 1),
                       std::stol(line.substr(last + 1))});
  }
  return entries;
}

/// The source line of every converted entry: the entry lines' codes, in file order, matched to
/// the converter's entries of the same code and word.
void FindSourceLines(const std::vector<std::u16string>& lines, std::vector<TConverted>& entries) {
  std::multimap<std::pair<std::string, std::string>, TConverted*> unplaced;
  for (TConverted& entry : entries) unplaced.emplace(std::pair(entry.code, entry.word), &entry);
  auto text_line = std::find(lines.begin(), lines.end(), u"[Text]");
  for (auto i = static_cast<std::size_t>(text_line - lines.begin()) + 1; i < lines.size(); ++i) {
    const std::u16string& line = lines[i];
    auto key =
        std::find_if(line.begin() + 1, line.end(), [](char16_t u) { return u >= 'a' && u <= 'z'; });
    if (key == line.end()) continue;
    std::string word = PvWord(std::u16string(line.begin(), key), "UTF-8");
    std::string codes = PvWord(std::u16string(key, line.end()), "UTF-8");
    for (std::size_t start = 0;;) {
      std::size_t space = codes.find(' ', start);
      auto place = unplaced.find({codes.substr(start, space - start), word});
      if (place == unplaced.end()) {
        ADD_FAILURE() << "the converter wrote no entry '" << codes.substr(start, space - start)
                      << " " << word << "' of line " << i + 1;
      } else {
        place->second->line = i + 1;
        unplaced.erase(place);
      }
      if (space == std::string::npos) break;
      start = space + 1;
    }
  }
  for (const auto& [pair, entry] : unplaced) {
    ADD_FAILURE() << "the converter's entry '" << pair.first << " " << pair.second
                  << "' is of no source line";
  }
}

/// Text as a report quotes it, without the escapes.
std::string Unescaped(const std::string& quoted) {
  std::string text;
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    if (quoted[i] != '\\' || i + 1 == quoted.size()) {
      text += quoted[i];
      continue;
    }
    char escape = quoted[++i];
    if (escape == 't')
      text += '\t';
    else if (escape == 'n')
      text += '\n';
    else if (escape == 'r')
      text += '\r';
    else if (escape == 'x') {
      text += static_cast<char>(std::stoi(quoted.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else
      text += escape;
  }
  return text;
}

/// The entries a report names as left out: source line, then the quoted "code word".
std::vector<std::pair<std::size_t, std::string>> LeftOut(const std::string& report) {
  constexpr std::string_view kFile = "t.txt:";
  constexpr std::string_view kEntry = "entry '";
  constexpr std::string_view kLeftOutMark = "' left out: ";
  std::vector<std::pair<std::size_t, std::string>> named;
  std::stringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(kFile)) continue;
    std::size_t number_end = line.find(":1: ", kFile.size());
    if (number_end == std::string::npos) continue;
    std::string number = line.substr(kFile.size(), number_end - kFile.size());
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string_view rest = std::string_view(line).substr(number_end + 4);
    std::size_t severity_end = rest.find(": ");
    if (severity_end == std::string_view::npos) continue;
    std::string_view severity = rest.substr(0, severity_end);
    if (severity != "warning" && severity != "note") continue;
    rest.remove_prefix(severity_end + 2);
    std::size_t shown_end = rest.find(kLeftOutMark);
    if (!rest.starts_with(kEntry) || shown_end == std::string_view::npos) continue;
    // The quoted text ends at the last "' left out: ", as the regular form (.*) would take it.
    shown_end = rest.rfind(kLeftOutMark);
    named.emplace_back(
        std::stoul(number),
        Unescaped(std::string(rest.substr(kEntry.size(), shown_end - kEntry.size()))));
  }
  return named;
}

class CinToolsTest : public ::testing::Test {
 protected:
  // Writes the .cin file of the source table `source` (a path) with pv.txt from `pv_folder`,
  // into the scratch folder as t.cin; returns its text.
  std::string WriteCin(const std::string& source, const std::string& pv_folder) {
    TRunRequest request;
    request.binary = TABULOR_CIN_BINARY;
    request.arguments = {source, dir_ / "t"};
    request.directory = pv_folder;
    RunResult run = RunProgram(request);
    EXPECT_EQ(run.status, 0) << run.err;
    return ReadFile(dir_ / "t.cin");
  }

  std::string WriteGenerated() {
    WriteFile(dir_ / "gen.txt", SourceTable(GeneratedLines()));
    WriteFile(dir_ / "pv.txt", kGeneratedPv);
    return WriteCin(dir_ / "gen.txt", dir_.path());
  }

  std::string WriteExample() {
    return WriteCin(std::string(TABULOR_EXAMPLES) + "/pinyin.txt", TABULOR_EXAMPLES);
  }

  // hime-cin2gtab on t.cin, then hime-gtab2cin on what it made: the pairs read back.
  CinPairs ThroughHime() {
    RunResult compile = RunTool(dir_.path(), {"hime-cin2gtab", "t.cin"});
    EXPECT_EQ(compile.status, 0) << compile.out << compile.err;
    EXPECT_EQ(Complaints(compile.out), std::vector<std::string>{});
    EXPECT_EQ(compile.err, "");
    return ReadBack("t.gtab");
  }

  // gcin2tab under a virtual display (it shows a failure in a dialog and waits, hence the
  // time limit), then hime-gtab2cin on its file, which has the same layout.
  CinPairs ThroughGcin() {
    std::filesystem::create_directory(dir_ / "g");
    std::filesystem::copy_file(dir_ / "t.cin", dir_ / "g/t.cin");
    RunResult compile =
        RunTool(dir_ / "g", {"timeout", "60", "xvfb-run", "-a", "gcin2tab", "t.cin"});
    EXPECT_EQ(compile.status, 0) << compile.out << compile.err;
    EXPECT_EQ(Complaints(compile.out), std::vector<std::string>{});
    return ReadBack("g/t.gtab");
  }

  CinPairs ReadBack(const std::string& gtab) {
    RunResult back = RunTool(dir_.path(), {"hime-gtab2cin", "-i", gtab, "-o", "back.cin"});
    EXPECT_EQ(back.status, 0) << back.out << back.err;
    return ChardefPairs(ReadFile(dir_ / "back.cin"));
  }

  static void SkipWithout(const std::vector<std::string>& tools) {
    for (const std::string& tool : tools) {
      if (!OnPath(tool)) GTEST_SKIP() << tool << " not found (Debian: hime, gcin, xvfb)";
    }
  }

  ScopedTempDir dir_;
};

TEST_F(CinToolsTest, HimeReadsTheExampleAsWritten) {
  SkipWithout({"hime-cin2gtab", "hime-gtab2cin"});
  if (IsSkipped()) return;
  CinPairs written = ChardefPairs(WriteExample());
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(ThroughHime(), written);
}

TEST_F(CinToolsTest, HimeReadsEveryKindOfEntryAsWritten) {
  SkipWithout({"hime-cin2gtab", "hime-gtab2cin"});
  if (IsSkipped()) return;
  std::string text = WriteGenerated();
  CinPairs written = ChardefPairs(text);
  // Codes of 1 to 10 keys, and the entries left out are not there.
  std::size_t longest = 0;
  for (const auto& [code, words] : written) longest = std::max(longest, code.size());
  EXPECT_EQ(longest, 10u);
  EXPECT_EQ(text.find("中 文"), std::string::npos);
  EXPECT_EQ(std::count(written["a"].begin(), written["a"].end(), "甲"), 1);  // 甲a once
  EXPECT_EQ(ThroughHime(), written);
}

// Every entry the converter writes reaches hime, but those that tabulor-cin's report names at
// their source line; and each code's words come highest frequency first, then in source order.
TEST_F(CinToolsTest, HimeGetsTheConvertersEntriesButThoseNamedInTheirOrder) {
  SkipWithout({"hime-cin2gtab", "hime-gtab2cin"});
  if (IsSkipped()) return;
  std::vector<std::u16string> lines = TestedTogether();
  WriteFile(dir_ / "t.txt", SourceTable(lines));
  WriteFile(dir_ / "pv.txt", PvTogether());
  WriteFile(dir_ / "header.txt", ReadFile(std::string(TABULOR_EXAMPLES) + "/header.txt"));

  TRunRequest convert;
  convert.binary = TABULOR_BINARY;
  convert.arguments = {"t.txt", "scim.txt"};
  convert.directory = dir_.path();
  ASSERT_EQ(RunProgram(convert).status, 0);
  std::vector<TConverted> converted = ConverterEntries(ReadFile(dir_ / "scim.txt"));
  FindSourceLines(lines, converted);

  TRunRequest cin = convert;
  cin.binary = TABULOR_CIN_BINARY;
  cin.arguments = {"t.txt", "t"};
  RunResult exported = RunProgram(cin);
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.err.find(" more ["), std::string::npos) << exported.err;  // all named

  // The converter's entries in source order, less one for each entry named.
  std::stable_sort(converted.begin(), converted.end(),
                   [](const TConverted& a, const TConverted& b) { return a.line < b.line; });
  for (const auto& [line, shown] : LeftOut(exported.err)) {
    auto named = std::find_if(converted.begin(), converted.end(), [&](const TConverted& entry) {
      std::string entry_shown = entry.code + " " + entry.word;
      return entry.line == line &&
             (entry_shown == shown || (shown.ends_with("...") &&
                                       entry_shown.starts_with(shown.substr(0, shown.size() - 3))));
    });
    if (named == converted.end()) {
      ADD_FAILURE() << "line " << line << ": no entry '" << shown << "'";
    } else {
      converted.erase(named);
    }
  }
  for (const char* kind :
       {"empty-code", "code-not-typable", "read-as-command", "space-in-word", "word-not-carried",
        "word-too-long", "code-too-long", "duplicate-entry"}) {
    EXPECT_NE(exported.err.find(std::string("[") + kind + "]"), std::string::npos) << kind;
  }

  // hime's code is the converter's, in lower case unless the file keeps the case.
  std::string text = ReadFile(dir_ / "t.cin");
  bool keep_case = text.find("\n%keep_key_case\n") != std::string::npos;
  std::stable_sort(
      converted.begin(), converted.end(),
      [](const TConverted& a, const TConverted& b) { return a.frequency > b.frequency; });
  CinPairs expected;
  for (const TConverted& entry : converted) {
    std::string code = entry.code;
    if (!keep_case)
      std::transform(code.begin(), code.end(), code.begin(),
                     [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    expected[code].push_back(entry.word);
  }
  EXPECT_EQ(ThroughHime(), expected);
}

TEST_F(CinToolsTest, GcinReadsTheExampleAndEveryKindOfEntryAsWritten) {
  SkipWithout({"gcin2tab", "xvfb-run", "timeout", "hime-gtab2cin"});
  if (IsSkipped()) return;
  CinPairs example = ChardefPairs(WriteExample());
  EXPECT_EQ(ThroughGcin(), example);
  std::filesystem::remove_all(dir_ / "g");
  CinPairs generated = ChardefPairs(WriteGenerated());
  EXPECT_EQ(ThroughGcin(), generated);
}

}  // namespace
}  // namespace tabulor::testing
