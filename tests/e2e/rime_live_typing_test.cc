// The README's Rime steps taken as they stand there, in a scratch home, with fcitx5-rime and with
// ibus-rime running headless on a private session bus: the table is deployed, switched to
// through Rime's schema menu and typed, every code of the bundled example and a sample of a
// generated table, which is added as a second table later; and the README's file that keeps the
// table's order against Rime's learning. The helpers are tests/e2e/live/*_rime_typing.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/live_session.h"

namespace tabulor::testing {
namespace {

/// How long one session may take: the first deploy compiles Debian's schemas (some 5 s), each
/// later one only what changed.
constexpr const char* kSessionSeconds = "240";
/// The schema menu's name of the bundled example's schema (its Name) and of the generated one.
constexpr const char* kExampleName = "Pinyin example";
constexpr const char* kGeneratedName = "Generated";
/// How many codes of the generated table are typed.
constexpr std::size_t kGeneratedSample = 60;

/// What one code showed, and what a selection committed.
struct TRimeTyped {
  std::string code;
  std::vector<std::string> candidates;
  std::string commit;
};

/// What a helper printed: the schemas that Rime was in, in turn, and the codes typed.
struct TRimeSession {
  std::vector<std::string> schemas;
  std::vector<TRimeTyped> typed;
};

TRimeSession ParseSession(const std::string& out) {
  TRimeSession session;
  for (const std::string& line : Lines(out)) {
    std::size_t tab = line.find('\t');
    std::string kind = line.substr(0, tab);
    std::string text = tab == std::string::npos ? "" : line.substr(tab + 1);
    if (kind == "schema") {
      session.schemas.push_back(text);
    } else if (kind == "code") {
      session.typed.push_back({text, {}, ""});
    } else if (!session.typed.empty() && kind == "candidate") {
      session.typed.back().candidates.push_back(text);
    } else if (!session.typed.empty() && kind == "commit") {
      session.typed.back().commit = text;
    }
  }
  return session;
}

/// The words a code must list, in the promised order: by frequency, highest first, then in the
/// order of the source table; an entry that repeats one of the same code and word is left out.
std::vector<std::string> Promised(const std::vector<Entry>& entries, const std::string& code) {
  std::vector<Entry> exact = OfCode(entries, code);
  std::stable_sort(exact.begin(), exact.end(),
                   [](const Entry& a, const Entry& b) { return a.frequency > b.frequency; });
  std::vector<std::string> words;
  for (const std::string& word : Words(exact)) {
    if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
  }
  return words;
}

/// Expects the candidates to begin with exactly the promised words, any further one being a
/// completion, which Rime shows with the rest of its code ("北京 ~j").
void ExpectPromised(const TRimeTyped& shown, const std::vector<std::string>& promised) {
  SCOPED_TRACE("typed " + shown.code);
  ASSERT_GE(shown.candidates.size(), promised.size());
  EXPECT_EQ(std::vector<std::string>(shown.candidates.begin(),
                                     shown.candidates.begin() + static_cast<long>(promised.size())),
            promised);
  if (shown.candidates.size() > promised.size()) {
    EXPECT_NE(shown.candidates[promised.size()].find(" ~"), std::string::npos)
        << shown.candidates[promised.size()] << " follows the words of the code";
  }
}

/// A Rime front end on Linux, and what it needs.
struct TFrontEnd {
  std::string name;
  std::string helper;
  std::vector<std::string> programs;
  std::string addon;  ///< the file that registers Rime with the input method framework
  bool ibus = false;
};

const TFrontEnd kFcitx5Rime = {"fcitx5-rime",
                               "fcitx5_rime_typing.py",
                               {"fcitx5", "rime_deployer", "dbus-run-session", "timeout"},
                               "/usr/share/fcitx5/addon/rime.conf"};
const TFrontEnd kIbusRime = {
    "ibus-rime",
    "ibus_rime_typing.py",
    {"ibus-daemon", "ibus", "rime_deployer", "dbus-run-session", "timeout"},
    "/usr/share/ibus/component/rime.xml",
    true};

class RimeLiveTypingTest : public LiveSessionTest {
 protected:
  RimeLiveTypingTest() { binary_ = TABULOR_RIME_BINARY; }

  /// The reason to skip, or "".
  std::string MissingPiece(const TFrontEnd& front_end) {
    if (!std::filesystem::exists(front_end.addon)) {
      return front_end.name + " is not installed (Debian package " + front_end.name + ", " +
             front_end.addon + ")";
    }
    return Missing(front_end.programs, front_end.helper);
  }

  /// The README's Linux lines for the front end, without the restart, which is returned in
  /// `restart`: a comment "# ibus-rime: LINE" gives IBus's line in place of fcitx5's.
  std::vector<std::string> InstallLines(const TFrontEnd& front_end, std::string& restart) {
    std::vector<std::string> lines;
    for (std::string line : ReadmeBlock("id=py")) {
      const std::string kIbusLine = "# ibus-rime: ";
      std::size_t comment = line.find(kIbusLine);
      if (comment != std::string::npos) {
        line = front_end.ibus ? line.substr(comment + kIbusLine.size())
                              : line.substr(0, line.find_last_not_of(' ', comment - 1) + 1);
      }
      lines.push_back(line);
    }
    restart = lines.back();
    lines.pop_back();
    EXPECT_TRUE(restart.starts_with(front_end.ibus ? "ibus restart" : "fcitx5 ")) << restart;
    return lines;
  }

  /// The install lines for the table in the folder `folder` with the OutBase `id`.
  std::string InstallScript(const std::string& name, const TFrontEnd& front_end,
                            const std::string& folder, const std::string& id,
                            std::string& restart) {
    std::vector<std::string> lines = InstallLines(front_end, restart);
    EXPECT_EQ(lines.front(), "id=py");
    lines.front() = "id=" + id;
    lines.insert(lines.begin(), "cd '" + Path(folder) + "'");
    return Path(Script(name, lines));
  }

  /// The user folder of the front end in the scratch home.
  std::string UserFolder(const TFrontEnd& front_end) {
    return Path(front_end.ibus ? "home/.config/ibus/rime" : "home/.local/share/fcitx5/rime");
  }

  /// The bundled example converted into the folder "example", with its entries.
  std::vector<Entry> PutConvertedExample() {
    std::vector<Entry> entries = PutExample();
    std::filesystem::create_directory(Path("example"));
    for (const char* name : {"pinyin.txt", "pv.txt", "header.txt"}) {
      std::filesystem::rename(Path(name), Path(std::string("example/") + name));
    }
    TRunRequest convert = Launch({"pinyin.txt", "py"});
    convert.directory = Path("example");
    RunResult converted = RunProgram(convert);
    EXPECT_EQ(converted.status, 0) << converted.err;
    return entries;
  }

  /// A table of bench/gen_table, named kGeneratedName, converted into the folder "generated".
  std::vector<Entry> PutConvertedGenerated() {
    TRunRequest generate = Launch({"3000", Path("generated")});
    generate.binary = TABULOR_GEN_TABLE;
    std::filesystem::create_directory(Path("generated"));
    RunResult generated = RunProgram(generate);
    EXPECT_EQ(generated.status, 0) << generated.err;
    // The generator's table is named for SCIM; the schema menu shows the description's Name.
    std::string table = Get("generated/table.txt");
    const std::string kName = Utf16Le(u"Name=");
    std::size_t name = table.find(kName);
    EXPECT_NE(name, std::string::npos);
    std::size_t end = table.find(Utf16Le(u"\r\n"), name);
    table.replace(name, end - name, Utf16Le(u"Name=Generated"));
    Put("generated/table.txt", table);
    TRunRequest convert = Launch({"table.txt", "gen"});
    convert.directory = Path("generated");
    RunResult converted = RunProgram(convert);
    EXPECT_EQ(converted.status, 0) << converted.err;
    return SourceEntries(table, Get("generated/pv.txt"));
  }

  /// Runs the helper's steps in a session of its own; gives what it printed.
  TRimeSession RunSteps(const TFrontEnd& front_end, const std::string& restart,
                        std::vector<std::string> steps) {
    steps.insert(steps.begin(), restart);
    RunResult run = RunInSession(front_end.helper, kSessionSeconds, std::move(steps));
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    if (run.status != 0) ADD_FAILURE() << Get("home/fcitx5.log") << Get("home/ibus-daemon.log");
    return ParseSession(run.out);
  }

  void TypesTheReadmeTables(const TFrontEnd& front_end);
  void KeepsTheOrderWithTheReadmeFile(const TFrontEnd& front_end);
};

/// The distinct codes of the entries, in the order of the table; every k-th of them where
/// `sample` is less than their number, with the code of most words among them.
std::vector<std::string> CodesOf(const std::vector<Entry>& entries, std::size_t sample) {
  std::vector<std::string> codes;
  std::set<std::string> seen;
  for (const Entry& entry : entries) {
    if (seen.insert(entry.code).second) codes.push_back(entry.code);
  }
  if (codes.size() <= sample) return codes;
  auto most = std::max_element(codes.begin(), codes.end(), [&](const auto& a, const auto& b) {
    return OfCode(entries, a).size() < OfCode(entries, b).size();
  });
  std::vector<std::string> sampled = {*most};
  for (std::size_t i = 0; i < codes.size(); i += codes.size() / sample) sampled.push_back(codes[i]);
  return sampled;
}

/// The steps that type each code, asking for one candidate more than its words.
void AddTyping(std::vector<std::string>& steps, const std::vector<Entry>& entries,
               const std::vector<std::string>& codes) {
  for (const std::string& code : codes) {
    steps.push_back("type:" + code + ":" + std::to_string(Promised(entries, code).size()));
  }
}

void RimeLiveTypingTest::TypesTheReadmeTables(const TFrontEnd& front_end) {
  std::vector<Entry> example = PutConvertedExample();
  std::vector<Entry> generated = PutConvertedGenerated();
  std::string restart;
  std::string first = InstallScript("install-py.sh", front_end, "example", "py", restart);
  std::string second = InstallScript("install-gen.sh", front_end, "generated", "gen", restart);
  const std::vector<std::string> example_codes = CodesOf(example, example.size());
  const std::vector<std::string> generated_codes = CodesOf(generated, kGeneratedSample);

  // The first table: installed, deployed, switched to and typed; then a selection commits.
  std::vector<std::string> steps = {"run:" + first, "start", "current",
                                    std::string("switch:") + kExampleName};
  AddTyping(steps, example, example_codes);
  steps.push_back("pick:" + example_codes.front() + ":1");
  // The second table, added later: the same lines again, then the restart, which keeps the
  // schema chosen before.
  steps.insert(steps.end(),
               {"run:" + second, "start", "current", std::string("switch:") + kGeneratedName});
  AddTyping(steps, generated, generated_codes);
  steps.push_back("pick:" + generated_codes.front() + ":1");

  TRimeSession session = RunSteps(front_end, restart, steps);
  ASSERT_EQ(session.schemas.size(), 2u);
  // Rime starts in the first schema of Debian's list, not in the table, which comes last.
  EXPECT_NE(session.schemas[0], kExampleName);
  EXPECT_EQ(session.schemas[1], kExampleName);
  ASSERT_EQ(session.typed.size(), example_codes.size() + generated_codes.size() + 2);
  std::size_t at = 0;
  for (const auto& [entries, codes] :
       {std::pair{&example, &example_codes}, std::pair{&generated, &generated_codes}}) {
    for (const std::string& code : *codes) {
      ASSERT_EQ(session.typed[at].code, code);
      ExpectPromised(session.typed[at++], Promised(*entries, code));
    }
    EXPECT_EQ(session.typed[at++].commit, Promised(*entries, codes->front()).front());
  }
  const std::string folder = UserFolder(front_end);
  EXPECT_EQ(ReadFile(folder + "/default.custom.yaml"),
            "patch:\n  \"schema_list/+\":\n    - schema: gen\n    - schema: py\n");
}

void RimeLiveTypingTest::KeepsTheOrderWithTheReadmeFile(const TFrontEnd& front_end) {
  std::vector<Entry> example = PutConvertedExample();
  std::string restart;
  std::string install = InstallScript("install-py.sh", front_end, "example", "py", restart);
  // The README's file that keeps the order, written in the user folder, then the install lines
  // again, which deploy it.
  std::string keep = ReadmeCommand("> py.custom.yaml");
  Script("keep.sh", {"cd '" + UserFolder(front_end) + "'", keep});
  // The code b has three words; choosing the third once moves it up, unless the file is there.
  // The keys of sh and zg in a row make a sentence of their first words, unless it is there.
  std::vector<std::string> promised = Promised(example, "b");
  ASSERT_EQ(promised.size(), 3u);
  const std::string type_b = "type:b:3";
  TRimeSession session = RunSteps(
      front_end, restart,
      {"run:" + install, "start", std::string("switch:") + kExampleName, type_b, "type:shzg:1",
       "pick:b:3", type_b, "run:" + Path("keep.sh"), "run:" + install,
       // After a restart Rime may deploy, taking no keys till then: the schema menu
       // opens once it is done.
       "start", "current", type_b, "pick:b:3", type_b, "pick:b:2", "start", "current", type_b});
  ASSERT_EQ(session.typed.size(), 9u);
  ExpectPromised(session.typed[0], promised);
  ASSERT_FALSE(session.typed[1].candidates.empty());
  EXPECT_TRUE(session.typed[1].candidates.front().starts_with(Promised(example, "sh").front() +
                                                              Promised(example, "zg").front()))
      << session.typed[1].candidates.front();
  EXPECT_EQ(session.typed[2].commit, promised[2]);
  // Without the file: Rime learnt the choice.
  ASSERT_FALSE(session.typed[3].candidates.empty());
  EXPECT_EQ(session.typed[3].candidates.front(), promised[2]);
  // With it: the order is the table's, after the choice made before and choices made since,
  // and after a restart.
  for (std::size_t i : {4u, 6u, 8u}) ExpectPromised(session.typed[i], promised);
  EXPECT_EQ(session.typed[4].candidates.size(), promised.size()) << "no completion";
  EXPECT_EQ(session.typed[5].commit, promised[2]);
  EXPECT_EQ(session.typed[7].commit, promised[1]);
}

TEST_F(RimeLiveTypingTest, Fcitx5RimeTypesTheReadmeTables) {
  std::string missing = MissingPiece(kFcitx5Rime);
  if (!missing.empty()) GTEST_SKIP() << missing;
  TypesTheReadmeTables(kFcitx5Rime);
}

TEST_F(RimeLiveTypingTest, IbusRimeTypesTheReadmeTables) {
  std::string missing = MissingPiece(kIbusRime);
  if (!missing.empty()) GTEST_SKIP() << missing;
  TypesTheReadmeTables(kIbusRime);
}

TEST_F(RimeLiveTypingTest, Fcitx5RimeKeepsTheOrderWithTheReadmeFile) {
  std::string missing = MissingPiece(kFcitx5Rime);
  if (!missing.empty()) GTEST_SKIP() << missing;
  KeepsTheOrderWithTheReadmeFile(kFcitx5Rime);
}

TEST_F(RimeLiveTypingTest, IbusRimeKeepsTheOrderWithTheReadmeFile) {
  std::string missing = MissingPiece(kIbusRime);
  if (!missing.empty()) GTEST_SKIP() << missing;
  KeepsTheOrderWithTheReadmeFile(kIbusRime);
}

}  // namespace
}  // namespace tabulor::testing
