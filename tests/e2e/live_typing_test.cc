// The README's steps for IBus and for fcitx5 taken as they stand there, in a scratch home, then
// codes typed into the running input method through its own interface: every one-key code, codes
// of several words and phrases. The helpers in tests/e2e/live run each input method headless in a
// D-Bus session of its own, with a time limit, and print what it showed and committed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/live_session.h"

namespace tabulor::testing {
namespace {

/// How long one session may take; a run takes a few seconds.
constexpr const char* kSessionSeconds = "45";
/// The candidates shown at once: IBus's table engine shows 6, fcitx5 5.
constexpr std::size_t kIbusPage = 6, kFcitx5Page = 5;

/// What the input method showed for one code, and what the space key committed.
struct Typed {
  std::string code;
  std::string aux;
  std::vector<std::string> candidates;
  std::string commit;
};

/// The helper's lines, code by code.
std::vector<Typed> ParseTyping(const std::string& out) {
  std::vector<Typed> typed;
  for (const std::string& line : Lines(out)) {
    std::size_t tab = line.find('\t');
    std::string kind = line.substr(0, tab);
    std::string text = tab == std::string::npos ? "" : line.substr(tab + 1);
    if (kind == "code") {
      typed.push_back({text, "", {}, ""});
    } else if (!typed.empty() && kind == "aux") {
      typed.back().aux = text;
    } else if (!typed.empty() && kind == "candidate") {
      typed.back().candidates.push_back(text);
    } else if (!typed.empty() && kind == "commit") {
      typed.back().commit = text;
    }
  }
  return typed;
}

/// The codes typed: every one-key code of the table, two codes of several words each, and
/// phrases, the longest among them.
std::vector<std::string> CodesToType(const std::vector<Entry>& entries) {
  std::set<std::string> one_key;
  for (const Entry& entry : entries) {
    if (entry.code.size() == 1) one_key.insert(entry.code);
  }
  std::vector<std::string> codes(one_key.begin(), one_key.end());
  codes.insert(codes.end(), {"sh", "zh", "zg", "bs", "zhrmghg"});
  return codes;
}

class LiveTypingTest : public LiveSessionTest {
 protected:
  void PutExample() { entries_ = LiveSessionTest::PutExample(); }

  /// Runs a typing helper in a session of its own with its own arguments, then the codes to
  /// type; gives what the input method showed, code by code.
  std::vector<Typed> TypeCodes(const std::string& helper, std::vector<std::string> arguments) {
    const std::vector<std::string> codes = CodesToType(entries_);
    arguments.insert(arguments.end(), codes.begin(), codes.end());
    RunResult run = RunInSession(helper, kSessionSeconds, std::move(arguments));
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    std::vector<Typed> typed = ParseTyping(run.out);
    EXPECT_EQ(typed.size(), codes.size()) << run.out << run.err;
    return typed;
  }

  std::vector<Entry> entries_;
};

/// The key prompts (one-key code, word) of the output table.
std::map<std::string, std::string> Prompts(const std::string& table) {
  std::map<std::string, std::string> prompts;
  for (const std::string& line :
       Section(table, "BEGIN_CHAR_PROMPTS_DEFINITION", "END_CHAR_PROMPTS_DEFINITION")) {
    std::size_t space = line.find(' ');
    prompts[line.substr(0, space)] = line.substr(space + 1);
  }
  return prompts;
}

TEST_F(LiveTypingTest, IbusTypesTheInstalledTable) {
  std::string missing =
      Missing({"ibus-daemon", "ibus", "ibus-table-createdb", "dbus-run-session", "timeout"},
              "ibus_typing.py");
  if (!missing.empty()) GTEST_SKIP() << missing;
  PutExample();
  RunResult converted = Run({"pinyin.txt", "out.txt"});
  ASSERT_EQ(converted.status, 0) << converted.err;
  const std::map<std::string, std::string> prompts = Prompts(Get("out.txt"));
  ASSERT_FALSE(prompts.empty());

  // The import, the two folders and the restart, inside the session: the restart needs IBus.
  std::vector<std::string> setup = ReadmeBlock("ibus-table-createdb -n Pinyin.db -s out.txt");
  for (const std::string& line : ReadmeBlock("ibus write-cache && ibus restart")) {
    setup.push_back(line);
  }
  for (const Typed& shown :
       TypeCodes("ibus_typing.py", {"table:Pinyin", Path(Script("setup.sh", setup))})) {
    SCOPED_TRACE("typed " + shown.code);
    // The auxiliary text shows the code through the key prompts, then the page.
    std::string prompted;
    for (char key : shown.code) {
      auto prompt = prompts.find(std::string(1, key));
      prompted += prompt == prompts.end() ? std::string(1, key) : prompt->second;
    }
    EXPECT_EQ(shown.aux.substr(0, shown.aux.find(" (")), prompted) << shown.aux;
    // Each candidate is its word, a space and the rest of a longer code: the words of the code
    // itself come first, by frequency, highest first (their order among equals is IBus's).
    std::vector<Entry> exact = OfCode(entries_, shown.code);
    ASSERT_FALSE(exact.empty());
    ASSERT_LE(exact.size(), kIbusPage);
    ASSERT_GE(shown.candidates.size(), exact.size());
    std::vector<Entry> first;
    for (std::size_t i = 0; i < shown.candidates.size(); ++i) {
      const std::string& candidate = shown.candidates[i];
      std::size_t space = candidate.find(' ');
      std::string word = candidate.substr(0, space);
      bool completes = space == std::string::npos || space + 1 < candidate.size();
      EXPECT_EQ(completes, i >= exact.size()) << candidate;
      auto entry =
          std::find_if(exact.begin(), exact.end(), [&](const Entry& e) { return e.word == word; });
      if (i < exact.size() && entry != exact.end()) first.push_back(*entry);
    }
    std::vector<std::string> expected = Words(exact), got = Words(first);
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end(), [](const Entry& a, const Entry& b) {
      return a.frequency > b.frequency;
    }));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(shown.commit, first.front().word);
  }
}

TEST_F(LiveTypingTest, Fcitx5TypesTheInstalledTable) {
  std::string missing =
      Missing({"fcitx5", "libime_tabledict", "dbus-run-session", "timeout"}, "fcitx5_typing.py");
  if (missing.empty() && !std::filesystem::exists("/usr/share/fcitx5/addon/table.conf")) {
    missing = "fcitx5's table addon is not installed (Debian package fcitx5-table)";
  }
  if (!missing.empty()) GTEST_SKIP() << missing;
  PutExample();

  // The conversion, the compilation and the two folders as a user runs them; the last line of
  // the install block starts fcitx5, which the helper does inside the session.
  std::vector<std::string> setup = ReadmeBlock("libime_tabledict py.txt py.main.dict");
  std::vector<std::string> install = ReadmeBlock("mkdir -p ~/.local/share/fcitx5/table");
  ASSERT_TRUE(install.back().starts_with("fcitx5 ")) << install.back();
  std::string start = install.back().substr(0, install.back().find('#'));
  install.pop_back();
  setup.insert(setup.end(), install.begin(), install.end());
  RunResult installed = RunAsUser("/bin/sh", {"-e", Script("setup.sh", setup)});
  ASSERT_EQ(installed.status, 0) << installed.out << installed.err;

  for (const Typed& shown : TypeCodes("fcitx5_typing.py", {"py", start})) {
    SCOPED_TRACE("typed " + shown.code);
    // The words of the code itself come first, by frequency from pv.txt, highest first, and
    // words of the same frequency in the order of the source table; then longer codes.
    std::vector<Entry> exact = OfCode(entries_, shown.code);
    std::stable_sort(exact.begin(), exact.end(),
                     [](const Entry& a, const Entry& b) { return a.frequency > b.frequency; });
    ASSERT_FALSE(exact.empty());
    ASSERT_LE(exact.size(), kFcitx5Page);
    ASSERT_GE(shown.candidates.size(), exact.size());
    EXPECT_EQ(std::vector<std::string>(shown.candidates.begin(),
                                       shown.candidates.begin() + static_cast<long>(exact.size())),
              Words(exact));
    EXPECT_EQ(shown.commit, exact.front().word);
  }
}

}  // namespace
}  // namespace tabulor::testing
