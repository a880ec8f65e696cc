#pragma once

// Helpers for the tests that hand the output table to the input methods' own tools.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace tabulor::testing {

/// The lines of a text, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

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

inline std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::stringstream stream(text);
  for (std::string piece; std::getline(stream, piece, separator);) pieces.push_back(piece);
  return pieces;
}

/// The lines strictly between the line `begin` and the next line `end`.
inline std::vector<std::string> Section(const std::string& table, const std::string& begin,
                                        const std::string& end) {
  std::vector<std::string> lines = Split(table, '\n');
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

  /// Puts a generated table of `entries` entries with its pv.txt and header.txt.
  void PutGeneratedTable(std::size_t entries) {
    RunSpec generate = Launch({std::to_string(entries), dir_->path()});
    generate.binary = TABULOR_GEN_TABLE;
    RunResult generated = RunProgram(generate);
    ASSERT_EQ(generated.status, 0) << generated.err;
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
    RunSpec scim = Launch(arguments);
    scim.binary = scim_;
    return RunProgram(scim);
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
    RunSpec compile = Launch({"--compile", scratch + "/" + id + ".schema.yaml", scratch,
                              scratch + "/shared", scratch + "/build"});
    compile.binary = deployer_;
    RunResult compiled = RunProgram(compile);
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
