// The output table through SCIM's table compiler: compiled to the binary form and written back
// as text, every entry and every key prompt must come through. See docs/scim-notes.md for what
// scim-make-table changes on the way; the tables here stay within what it keeps, except that
// frequencies above 65535 are expected back as 65535.
#include <gtest/gtest.h>

#include <map>

#include "e2e/e2e_support.h"

namespace tabulor::testing {
namespace {

/// The value of `NAME = value` in a table's definition, or "".
std::string Field(const std::string& table, const std::string& name) {
  for (const std::string& line : Split(table, '\n')) {
    if (line.rfind(name, 0) != 0) continue;
    std::size_t equals = line.find_first_not_of(' ', name.size());
    if (equals == std::string::npos || line[equals] != '=') continue;
    std::size_t value = line.find_first_not_of(' ', equals + 1);
    return value == std::string::npos ? "" : line.substr(value);
  }
  return "";
}

/// pv.txt as a map from word to frequency.
std::map<std::string, long long> ReadFrequencies(const std::string& pv) {
  std::map<std::string, long long> frequencies;
  for (const std::string& line : Split(pv, '\n')) {
    if (line == "END") break;
    std::size_t space = line.find(' ');
    frequencies[line.substr(0, space)] = std::stoll(line.substr(space + 1));
  }
  return frequencies;
}

class ScimTest : public ConsumerTest {
 protected:
  void SetUp() override {
    if (scim_.empty()) {
      GTEST_SKIP() << "scim-make-table not found in /usr/bin or on PATH (Debian package "
                      "scim-modules-table)";
    }
  }

  /// Converts table.txt of the test directory into out.txt, checks every entry's frequency
  /// against pv.txt, then takes out.txt through SCIM's binary form and back to text and checks
  /// that every entry and every key prompt came through. Returns the number of entries.
  std::size_t ConvertAndRoundTrip() {
    RunResult result = Run({"table.txt", "out.txt"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string ours = Get("out.txt");
    std::vector<std::string> body = Section(ours, "BEGIN_TABLE", "END_TABLE");
    std::vector<std::string> prompts =
        Section(ours, "BEGIN_CHAR_PROMPTS_DEFINITION", "END_CHAR_PROMPTS_DEFINITION");
    EXPECT_FALSE(body.empty());
    EXPECT_FALSE(prompts.empty());

    // Each body line as SCIM writes it back; the data must need no other change.
    const std::string valid = Field(ours, "VALID_INPUT_CHARS");
    const std::size_t max_key = std::stoul(Field(ours, "MAX_KEY_LENGTH"));
    const std::map<std::string, long long> frequencies = ReadFrequencies(Get("pv.txt"));
    std::vector<std::string> expected, faults;
    for (const std::string& line : body) {
      std::vector<std::string> fields = Split(line, '\t');
      if (fields.size() != 3) {
        faults.push_back("not key<TAB>word<TAB>frequency: " + line);
        continue;
      }
      const std::string& key = fields[0];
      const std::string& word = fields[1];
      long long frequency = std::stoll(fields[2]);
      auto listed = frequencies.find(word);
      if (frequency != (listed == frequencies.end() ? 0 : listed->second)) {
        faults.push_back("not the frequency of pv.txt: " + line);
      }
      if (key.empty() || key.size() > max_key ||
          key.find_first_not_of(valid) != std::string::npos) {
        faults.push_back("a key SCIM drops, cuts or misreads: " + line);
      }
      if (word.empty() || word.size() > 255 || word.find(' ') != std::string::npos) {
        faults.push_back("a word SCIM cuts: " + line);
      }
      if (frequency == -1) faults.push_back("SCIM makes up a frequency for -1: " + line);
      if (frequency < 0 || frequency > 65535) frequency = 65535;
      expected.push_back(key + "\t" + word + "\t" + std::to_string(frequency));
    }
    EXPECT_EQ(faults.size(), 0u) << Sample(faults);

    if (!RunScim({"out.txt", "-b", "-o", "out.bin"}, "out.bin") ||
        !RunScim({"out.bin", "-o", "back.txt"}, "back.txt")) {
      return body.size();
    }
    const std::string back = Get("back.txt");
    // SCIM orders lines of one key length by key bytes, not as we do: compare multisets.
    ExpectSameLines(expected, Section(back, "BEGIN_TABLE", "END_TABLE"),
                    "body in SCIM's binary form");
    ExpectSameLines(prompts,
                    Section(back, "BEGIN_CHAR_PROMPTS_DEFINITION", "END_CHAR_PROMPTS_DEFINITION"),
                    "key prompts in SCIM's binary form");
    return body.size();
  }
};

TEST_F(ScimTest, BundledExampleSurvivesScim) {
  PutBundledExample();
  ConvertAndRoundTrip();
}

TEST_F(ScimTest, GeneratedTableSurvivesScim) {
  constexpr std::size_t kEntries = 4000;
  ASSERT_NO_FATAL_FAILURE(PutGeneratedTable(kEntries));

  // Frequencies that SCIM keeps as they are, 0 to 65535 and both ends among them.
  std::string pv;
  bool first = true;
  for (const std::string& line : Split(Get("pv.txt"), '\n')) {
    std::size_t space = line.find(' ');
    if (space == std::string::npos) {
      pv += line + "\n";  // END
      continue;
    }
    long long frequency = first ? 65535 : std::stoll(line.substr(space + 1)) % 65536;
    pv += line.substr(0, space + 1) + std::to_string(frequency) + "\n";
    first = false;
  }
  ASSERT_NE(pv.find(" 0\n"), std::string::npos);
  Put("pv.txt", pv);

  EXPECT_EQ(ConvertAndRoundTrip(), kEntries);
}

}  // namespace
}  // namespace tabulor::testing
