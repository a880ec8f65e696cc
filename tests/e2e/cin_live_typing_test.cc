// tabulor-cin's files typed in a running hime: the README's steps for hime taken as they stand,
// in a scratch home, then every candidate of every code chosen in a GTK entry on a virtual
// display (tests/e2e/live/hime_typing.py) and checked against the order the file promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/live_session.h"

namespace tabulor::testing {
namespace {

/// How long one session may take; the example's codes take a few seconds.
constexpr const char* kSessionSeconds = "120";
/// The codes of the generated table typed, and its size.
constexpr std::size_t kSampleCodes = 20;
constexpr const char* kGeneratedEntries = "3000";

/// The words of each code in the order the .cin file promises: highest frequency first, then
/// the source table's order, each word once.
std::map<std::string, std::vector<std::string>> PromisedOrder(std::vector<Entry> entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.frequency > b.frequency; });
  std::map<std::string, std::vector<std::string>> order;
  for (const Entry& entry : entries) {
    std::vector<std::string>& words = order[entry.code];
    if (std::find(words.begin(), words.end(), entry.word) == words.end()) {
      words.push_back(entry.word);
    }
  }
  return order;
}

/// What the helper committed, code by code, position by position.
struct Committed {
  std::map<std::string, std::vector<std::string>> words;
  std::vector<std::string> alone;  ///< "CODE: TEXT" where the code's keys alone committed TEXT
};

Committed ParseCommits(const std::string& out) {
  Committed committed;
  std::string code;
  for (const std::string& line : Lines(out)) {
    std::vector<std::string> fields = Split(line, '\t');
    if (fields.size() >= 2 && fields[0] == "code") {
      code = fields[1];
      committed.words[code];
    } else if (fields.size() >= 3 && fields[0] == "commit") {
      committed.words[code].push_back(fields[2]);
      if (fields.size() > 3 && !fields[3].empty())
        committed.alone.push_back(code + ": " + fields[3]);
    }
  }
  return committed;
}

class CinLiveTypingTest : public LiveSessionTest {
 protected:
  void SetUp() override {
    missing_ = Missing({"hime-cin2gtab", "dbus-run-session", "timeout"}, "hime_typing.py");
  }

  /// tabulor-cin on `table` (pv.txt beside it) as OutBase py, then the README's hime steps in
  /// the scratch home; the table is made hime's input method at start-up, switched on.
  void Install(const std::string& table) {
    TRunRequest export_run = Launch({table, "py"});
    export_run.binary = TABULOR_CIN_BINARY;
    RunResult exported = RunProgram(export_run);
    ASSERT_EQ(exported.status, 0) << exported.err;
    std::filesystem::remove_all(Path("home/.config/hime"));
    RunResult installed =
        RunAsUser("/bin/sh", {"-e", Script("hime.sh", ReadmeBlock("hime-cin2gtab py.cin"))});
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
    ASSERT_TRUE(Has("home/.config/hime/py.gtab"));
    const std::string list = Get("home/.config/hime/gtab.list");
    std::size_t line = list.find(" py.gtab");
    ASSERT_NE(line, std::string::npos) << list;
    std::size_t start = list.rfind('\n', line) + 1;  // npos + 1 is 0
    std::vector<std::string> fields = Split(list.substr(start, list.find('\n', line) - start), ' ');
    ASSERT_EQ(fields.size(), 3u) << list;
    Put("home/.config/hime/hime.conf",
        "[HIME]\ndefault-input-method=" + fields[1] + " py.gtab\nhime-init-im-enabled=1\n");
  }

  /// The .cin file's selection keys.
  std::string Selkeys() {
    for (const std::string& line : Lines(Get("py.cin"))) {
      if (line.starts_with("%selkey ")) return line.substr(8);
    }
    ADD_FAILURE() << "no %selkey in py.cin";
    return "";
  }

  /// Types every candidate of each code and expects each position to commit the word the
  /// promised order puts there, and the code's keys alone to commit nothing.
  void TypeAndExpect(const std::map<std::string, std::vector<std::string>>& promised,
                     const std::vector<std::string>& codes) {
    const std::string selkeys = Selkeys();
    std::vector<std::string> arguments = {selkeys};
    for (const std::string& code : codes) {
      std::size_t count = promised.at(code).size();
      ASSERT_LE(count, selkeys.size()) << code;
      arguments.push_back(code + "=" + std::to_string(count));
    }
    RunResult run = RunInSession("hime_typing.py", kSessionSeconds, arguments);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    Committed committed = ParseCommits(run.out);
    EXPECT_EQ(committed.alone, std::vector<std::string>{});
    std::map<std::string, std::vector<std::string>> expected;
    for (const std::string& code : codes) expected[code] = promised.at(code);
    EXPECT_EQ(committed.words, expected) << run.err;
  }

  std::string missing_;
};

TEST_F(CinLiveTypingTest, HimeTypesEveryCandidateOfTheExampleInOrder) {
  if (!missing_.empty()) GTEST_SKIP() << missing_;
  std::map<std::string, std::vector<std::string>> promised = PromisedOrder(PutExample());
  ASSERT_NO_FATAL_FAILURE(Install("pinyin.txt"));
  std::vector<std::string> codes;
  for (const auto& [code, words] : promised) codes.push_back(code);
  ASSERT_GE(promised["o"].size(), 3u);  // ties at frequency 0 keep the table's order
  TypeAndExpect(promised, codes);
}

TEST_F(CinLiveTypingTest, HimeTypesASampleOfAGeneratedTableInOrder) {
  if (!missing_.empty()) GTEST_SKIP() << missing_;
  TRunRequest generate = Launch({kGeneratedEntries, dir_->path()});
  generate.binary = TABULOR_GEN_TABLE;
  ASSERT_EQ(RunProgram(generate).status, 0);
  std::filesystem::create_directory(Path("home"));
  std::map<std::string, std::vector<std::string>> promised =
      PromisedOrder(SourceEntries(Get("table.txt"), Get("pv.txt")));
  ASSERT_NO_FATAL_FAILURE(Install("table.txt"));
  // Codes of one candidate and of several, spread over the table.
  const std::size_t page = Selkeys().size();
  std::vector<std::string> single, several;
  for (const auto& [code, words] : promised) {
    if (words.size() == 1) single.push_back(code);
    if (words.size() > 1 && words.size() <= page) several.push_back(code);
  }
  std::vector<std::string> codes;
  for (const std::vector<std::string>* group : {&single, &several}) {
    ASSERT_GE(group->size(), kSampleCodes / 2);
    for (std::size_t i = 0; i < kSampleCodes / 2; ++i) {
      codes.push_back((*group)[i * group->size() / (kSampleCodes / 2)]);
    }
  }
  TypeAndExpect(promised, codes);
}

}  // namespace
}  // namespace tabulor::testing
