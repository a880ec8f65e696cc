// What the end-to-end tests share: running a program, reading what it says, and the fixtures.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"

namespace tabulor::testing {

// ---- Running a program (program_run.cc) ----

/// What a finished run of a program left behind.
struct RunResult {
  std::string out;  ///< standard output
  std::string err;  ///< standard error
  int status = -1;  ///< exit status, or -1 when a signal ended it
  int signal = 0;   ///< the signal that ended it, or 0
};

/// A resource limit set on the program before it starts, as the shell's ulimit sets it.
struct ResourceLimit {
  int resource = 0;         ///< RLIMIT_AS, RLIMIT_FSIZE, ...
  std::uint64_t bytes = 0;  ///< the soft and hard limit
};

/// How to start a program.
struct TRunRequest {
  std::string binary;
  std::vector<std::string> arguments;
  std::string directory;
  std::string input;             ///< bytes for standard input, then end of input
  bool keep_input_open = false;  ///< leave standard input open after `input`
  std::vector<std::string> environment = {"LC_ALL=C.UTF-8"};
  std::string argv0;  ///< name to start it under; the binary's path when empty
  /// Standard streams closed at the start, as the shell's 2>&- closes them.
  std::vector<int> closed_descriptors;
  std::vector<ResourceLimit> limits;
};

/// A running program with its standard streams on pipes.
class ProgramRun {
 public:
  explicit ProgramRun(const TRunRequest& launch);
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;
  ~ProgramRun();

  /// Reads standard output until it holds `text` (true) or the program closes it (false).
  bool WaitForOutput(const std::string& text);
  void SendSignal(int signal_number);
  int Pid() const { return pid_; }
  /// Closes standard input, reads both streams to their end and waits for the program.
  RunResult Finish();

 private:
  void Pump(bool block);

  int pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  RunResult result_;
};

/// Starts a program, feeds it its input and waits for it.
RunResult RunProgram(const TRunRequest& launch);

/// A program's path: /usr/bin's, else the first on PATH, else "".
inline std::string FindProgram(const std::string& name) {
  std::vector<std::string> candidates = {"/usr/bin/" + name};
  if (const char* path = std::getenv("PATH")) {
    std::stringstream folders(path);
    for (std::string folder; std::getline(folders, folder, ':');) {
      if (!folder.empty()) candidates.push_back(folder + "/" + name);
    }
  }
  for (const std::string& candidate : candidates) {
    if (std::filesystem::is_regular_file(candidate) && ::access(candidate.c_str(), X_OK) == 0) {
      return std::filesystem::absolute(candidate).string();
    }
  }
  return "";
}

// ---- Reading text ----

/// The pieces of a text between the separators (a separator at the very end ends the last).
inline std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::stringstream stream(text);
  for (std::string piece; std::getline(stream, piece, separator);) pieces.push_back(piece);
  return pieces;
}

/// The lines of a text, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) { return Split(text, '\n'); }

/// The lines strictly between the line `begin` and the next line `end`.
inline std::vector<std::string> Section(const std::string& table, const std::string& begin,
                                        const std::string& end) {
  std::vector<std::string> lines = Lines(table);
  auto first = std::find(lines.begin(), lines.end(), begin);
  auto last = std::find(first, lines.end(), end);
  if (last == lines.end()) {
    ADD_FAILURE() << "no " << begin << " ... " << end << " section";
    return {};
  }
  return {first + 1, last};
}

/// The first lines of a list, one per line, and how many there are in all.
inline std::string Sample(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size() && i < 10; ++i) text += "  " + lines[i] + "\n";
  return text + "  (" + std::to_string(lines.size()) + " in all)";
}

/// Expects the same lines, each as often, in any order; reports lines missing on either side.
/// `what` names the lines and where they went, as in "body in SCIM's binary form".
inline void ExpectSameLines(std::vector<std::string> written, std::vector<std::string> back,
                            const std::string& what) {
  std::sort(written.begin(), written.end());
  std::sort(back.begin(), back.end());
  std::vector<std::string> lost, gained;
  std::set_difference(written.begin(), written.end(), back.begin(), back.end(),
                      std::back_inserter(lost));
  std::set_difference(back.begin(), back.end(), written.begin(), written.end(),
                      std::back_inserter(gained));
  EXPECT_TRUE(lost.empty() && gained.empty()) << what << " changed\nlost:\n"
                                              << Sample(lost) << "\ngained:\n"
                                              << Sample(gained);
}

// ---- tabulor's console ----

/// The five banner lines.
inline const std::string kBanner =
    "TABULOR ver. 20050402\n"
    "Converts input-method code tables to SCIM text tables.\n"
    "https://tabulor.example.org/\n"
    "maintainers@tabulor.example.org\n"
    "\n";
inline const std::string kUsage = "usage: tabulor InFileName OutFileName\n";

/// The fatal report with its address replaced by ADDRESS, which varies between builds.
inline std::string MaskAddress(const std::string& report) {
  constexpr std::string_view kBefore = " at ", kAfter = ".\n";
  constexpr std::size_t kDigits = 8, kLength = kBefore.size() + kDigits + kAfter.size();
  auto is_hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  auto is_address = [&](std::string_view text) {
    if (text.size() != kLength) return false;
    std::string_view digits = text.substr(kBefore.size(), kDigits);
    return text.starts_with(kBefore) && text.ends_with(kAfter) &&
           std::all_of(digits.begin(), digits.end(), is_hex);
  };
  std::string masked;
  std::size_t at = 0;
  while (at < report.size()) {
    if (is_address(std::string_view(report).substr(at, kLength))) {
      masked += " at ADDRESS.\n";
      at += kLength;
    } else {
      masked += report[at++];
    }
  }
  return masked;
}

/// The fatal report text as the program writes it, with the masked address.
inline std::string Report(const std::string& kind, const std::string& message) {
  return "Exception " + kind + " in module tabulor at ADDRESS.\n" + message + "\n";
}

// ---- Character sets ----

/// Text in a character set, as iconv recodes it from UTF-16; each unit iconv refuses becomes "?".
/// What a stateful character set holds back at the end comes out too.
inline std::string PvWord(const std::u16string& word, const char* charset) {
  std::string bytes = Utf16Le(word);
  iconv_t cd = iconv_open(charset, "UTF-16LE");
  std::string out;
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  for (bool flushed = false; !flushed;) {
    char buffer[64];
    char* op = buffer;
    std::size_t out_left = sizeof buffer;
    flushed = in_left == 0;
    std::size_t result =
        iconv(cd, flushed ? nullptr : &in, flushed ? nullptr : &in_left, &op, &out_left);
    out.append(buffer, static_cast<std::size_t>(op - buffer));
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out += '?';
      std::size_t skip = std::min<std::size_t>(2, in_left);
      in += skip;
      in_left -= skip;
    }
  }
  iconv_close(cd);
  return out;
}

/// Makes the locale `name`.`charset` from the system's locale sources into `dir`, for LOCPATH;
/// false where localedef or the sources are missing.
inline bool MakeLocale(const ScopedTempDir& dir, const std::string& name,
                       const std::string& charset) {
  // The program takes only the character set's name from the locale and leaves the conversions
  // to the C library's converters, so the locale's own tables need no more than ASCII: made from
  // the ASCII part of the character map, localedef takes well under a second, not seven.
  std::string charmap = dir / charset;
  std::string target = dir / (name + "." + charset);
  std::string command = "gzip -dc /usr/share/i18n/charmaps/" + charset +
                        ".gz | awk '!/^<U/ || /^<U00[0-7][0-9A-F]> /' >" + charmap +
                        " && localedef -c -i " + name + " -f " + charmap + " " + target +
                        " >/dev/null 2>&1";
  // localedef warns, and says so in its status, about characters the cut map lacks, yet makes
  // the locale; it must then load under the character set's own name.
  if (std::system(command.c_str()) != 0 && !std::filesystem::exists(target)) return false;
  TRunRequest check;
  check.binary = "/usr/bin/locale";
  check.arguments = {"charmap"};
  check.environment = {"LOCPATH=" + dir.path(), "LC_ALL=" + name + "." + charset};
  return RunProgram(check).out == charset + "\n";
}

// ---- The README's commands, for the tests that run them as they stand there ----

/// The README's lines.
inline std::vector<std::string> ReadmeLines() {
  return Lines(ReadFile(std::string(TABULOR_EXAMPLES) + "/../README.md"));
}

/// The README line that ends in `ending`, without its indent; there must be exactly one.
inline std::string ReadmeCommand(const std::string& ending) {
  std::vector<std::string> found;
  for (const std::string& line : ReadmeLines()) {
    if (line.ends_with(ending)) found.push_back(line.substr(line.find_first_not_of(' ')));
  }
  EXPECT_EQ(found.size(), 1u) << "README lines ending in " << ending;
  return found.empty() ? "false" : found[0];
}

/// The lines, without their indent of four spaces, of the README's code block that holds a line
/// beginning with `member`; there must be exactly one such block.
inline std::vector<std::string> ReadmeBlock(const std::string& member) {
  constexpr std::string_view kIndent = "    ";
  std::vector<std::vector<std::string>> found;
  std::vector<std::string> block;
  auto close = [&] {
    for (const std::string& line : block) {
      if (line.starts_with(member)) {
        found.push_back(block);
        break;
      }
    }
    block.clear();
  };
  for (const std::string& line : ReadmeLines()) {
    if (line.starts_with(kIndent)) {
      block.push_back(line.substr(kIndent.size()));
    } else {
      close();
    }
  }
  close();
  EXPECT_EQ(found.size(), 1u) << "README code blocks holding the line " << member;
  return found.empty() ? std::vector<std::string>{"false"} : found[0];
}

// ---- The exporters ----

/// An exporter, as the tests over every exporter see it: its program and the files it writes.
struct TExporter {
  const char* name;
  const char* binary;
  /// What follows OutBase in the name of each file it writes, in the order it writes them.
  std::vector<std::string> extensions;
};

inline const TExporter kExporters[] = {
    {"tabulor-fcitx5", TABULOR_FCITX5_BINARY, {".txt", ".conf"}},
    {"tabulor-rime", TABULOR_RIME_BINARY, {".dict.yaml", ".schema.yaml"}},
    {"tabulor-cin", TABULOR_CIN_BINARY, {".cin"}},
};

// ---- The fixtures ----

/// Runs the built program in a fresh directory holding the files a test puts there.
class ProgramTest : public ::testing::Test {
 protected:
  void Put(const std::string& name, const std::string& bytes) { WriteFile(*dir_ / name, bytes); }
  std::string Get(const std::string& name) { return ReadFile(*dir_ / name); }
  bool Has(const std::string& name) { return std::filesystem::exists(*dir_ / name); }
  /// The names of the files in the test directory, to see what a run left there.
  std::set<std::string> Files() {
    std::set<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(dir_->path())) {
      names.insert(item.path().filename().string());
    }
    return names;
  }
  /// A small table (table.txt) with its companions: five entries, two of them with a frequency.
  void PutWorkedExample() {
    Put("header.txt", "alpha\nbeta\n");
    Put("pv.txt", "吧 30\n啊 10\nEND\n");
    Put("table.txt", SourceTable({u"[Description]", u"Name=T", u"MaxElement=1", u"[Text]", u"啊a",
                                  u"阿a", u"吧b", u"八ab", u"爸ba"}));
  }
  /// Puts companion files that hold nothing special.
  void PutCompanions() {
    Put("pv.txt", "END\n");
    Put("header.txt", "HEADER\n");
  }
  /// Puts a generated table of `entries` entries, in the order `order` where one is given
  /// (bench/gen_table), with its pv.txt and header.txt.
  void PutGeneratedTable(std::size_t entries, const std::string& order = "") {
    std::vector<std::string> arguments = {std::to_string(entries), dir_->path()};
    if (!order.empty()) arguments.push_back(order);
    RunResult generated = RunBinary(TABULOR_GEN_TABLE, std::move(arguments));
    ASSERT_EQ(generated.status, 0) << generated.err;
  }

  /// How to start the program under test in the test directory.
  TRunRequest Launch(std::vector<std::string> arguments, std::string input = "") {
    TRunRequest launch;
    launch.binary = binary_;
    launch.arguments = std::move(arguments);
    launch.directory = dir_->path();
    launch.input = std::move(input);
    return launch;
  }

  /// Runs the program under test, with the address of its fatal report masked.
  RunResult Run(std::vector<std::string> arguments, std::string input = "") {
    RunResult result = RunProgram(Launch(std::move(arguments), std::move(input)));
    result.err = MaskAddress(result.err);
    return result;
  }

  /// Runs another program (a tool, another of ours) in the test directory, as it speaks.
  RunResult RunBinary(const std::string& binary, std::vector<std::string> arguments,
                      std::string input = "") {
    TRunRequest launch = Launch(std::move(arguments), std::move(input));
    launch.binary = binary;
    return RunProgram(launch);
  }

  /// Starts over in a new, empty directory.
  void FreshDirectory() { dir_ = std::make_unique<ScopedTempDir>(); }
  std::string Path(const std::string& name) const { return *dir_ / name; }

  std::string binary_ = TABULOR_BINARY;
  std::unique_ptr<ScopedTempDir> dir_ = std::make_unique<ScopedTempDir>();
};

/// Runs the tools of the input methods in the test directory.
class ConsumerTest : public ProgramTest {
 protected:
  /// Puts the bundled example: table.txt with its pv.txt and header.txt.
  void PutBundledExample() {
    for (const char* name : {"pv.txt", "header.txt"}) {
      Put(name, ReadFile(std::string(TABULOR_EXAMPLES) + "/" + name));
    }
    Put("table.txt", ReadFile(std::string(TABULOR_EXAMPLES) + "/pinyin.txt"));
  }

  /// Runs scim-make-table; it must write `output` and say nothing on standard error (its exit
  /// status is 0 for some failures). Tells whether it wrote `output`.
  bool RunScim(const std::vector<std::string>& arguments, const std::string& output) {
    std::string command = "scim-make-table";
    for (const std::string& argument : arguments) command += " " + argument;
    SCOPED_TRACE(command);
    RunResult result = RunScimOnly(arguments, output);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    bool wrote = Has(output) && !Get(output).empty();
    EXPECT_TRUE(wrote) << "scim-make-table wrote no " << output;
    return wrote;
  }

  /// Runs scim-make-table after removing `output`, and gives what it did.
  RunResult RunScimOnly(const std::vector<std::string>& arguments, const std::string& output) {
    std::filesystem::remove(Path(output));
    return RunBinary(scim_, arguments);
  }

  /// Finds rime_deployer (Debian librime-bin); false where it is not installed.
  bool FindDeployer() {
    deployer_ = FindProgram("rime_deployer");
    return !deployer_.empty();
  }

  /// Expects a deployer's log to hold no warning or error but those about optional files that
  /// are missing (the shared folder is empty) and the nodes those files would have held.
  void ExpectCleanLog(const std::string& log) {
    std::set<std::string> missing;
    for (const std::string& line : Lines(log)) {
      if (line.empty() || (line[0] != 'W' && line[0] != 'E')) continue;
      std::size_t file = line.find("nonexistent config file '");
      if (line[0] == 'W' && file != std::string::npos) {
        std::string path = line.substr(file + 25, line.find('\'', file + 25) - file - 25);
        std::string name = std::filesystem::path(path).filename().string();
        missing.insert(name.substr(0, name.rfind(".yaml")));
        continue;
      }
      std::size_t node = line.find("inaccessible node: ");
      if (line[0] == 'W' && node != std::string::npos) {
        std::string name = line.substr(node + 19, line.find(":/", node) - node - 19);
        if (missing.count(name) != 0) continue;
      }
      ADD_FAILURE() << "the deployer's log says: " << line;
    }
  }

  /// Compiles OutBase `id` with rime_deployer in a scratch folder whose shared folder is empty;
  /// expects it to succeed with a clean log, and gives the compiled dump's entries as
  /// "word TAB code".
  std::vector<std::string> CompileAndDump(const std::string& id) {
    std::string scratch = Path("deploy");
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch + "/shared");
    for (const char* suffix : {".schema.yaml", ".dict.yaml"}) {
      std::filesystem::copy_file(Path(id + suffix), scratch + "/" + id + suffix);
    }
    RunResult compiled = RunBinary(deployer_, {"--compile", scratch + "/" + id + ".schema.yaml",
                                               scratch, scratch + "/shared", scratch + "/build"});
    EXPECT_EQ(compiled.status, 0) << compiled.err;
    ExpectCleanLog(compiled.err);
    std::vector<std::string> entries;
    for (const std::string& line : Lines(ReadFile(scratch + "/build/" + id + ".table.txt"))) {
      std::vector<std::string> columns = Split(line, '\t');
      if (columns.size() == 3) entries.push_back(columns[0] + "\t" + columns[1]);
    }
    return entries;
  }

  std::string scim_ = FindProgram("scim-make-table");
  std::string deployer_;
};

}  // namespace tabulor::testing
