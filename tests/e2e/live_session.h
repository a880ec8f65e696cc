#pragma once

// What the tests that type into a running input method share: the source table's entries with
// their frequencies, and a fixture that runs the helpers of tests/e2e/live in a scratch home.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace tabulor::testing {

/// One entry: a code and its word, with the word's frequency.
struct Entry {
  std::string code;
  std::string word;
  long frequency = 0;
};

/// The entries of the source table, in its order, with their frequencies from pv.txt.
inline std::vector<Entry> SourceEntries(const std::string& table, const std::string& pv) {
  std::map<std::string, long> frequencies;
  for (const std::string& line : Lines(pv)) {
    std::size_t space = line.find(' ');
    if (space != std::string::npos)
      frequencies[line.substr(0, space)] = std::stol(line.substr(space));
  }
  std::u16string units;
  for (std::size_t i = 2; i + 1 < table.size(); i += 2) {  // after the byte-order mark
    units += static_cast<char16_t>(static_cast<unsigned char>(table[i]) |
                                   static_cast<unsigned char>(table[i + 1]) << 8);
  }
  std::vector<Entry> entries;
  bool body = false;
  for (std::size_t start = 0, end; start < units.size(); start = end + 2) {
    end = units.find(u"\r\n", start);
    if (end == std::u16string::npos) end = units.size();
    std::u16string line = units.substr(start, end - start);
    if (!body) {
      body = line == u"[Text]";
      continue;
    }
    auto first_key = std::find_if(line.begin() + (line.empty() ? 0 : 1), line.end(),
                                  [](char16_t unit) { return unit >= u'a' && unit <= u'z'; });
    std::string word = PvWord(std::u16string(line.begin(), first_key), "UTF-8");
    for (const std::string& code :
         Split(PvWord(std::u16string(first_key, line.end()), "UTF-8"), ' ')) {
      if (!code.empty()) entries.push_back({code, word, frequencies[word]});
    }
  }
  return entries;
}

/// The entries of a code, in the order given.
inline std::vector<Entry> OfCode(const std::vector<Entry>& entries, const std::string& code) {
  std::vector<Entry> found;
  std::copy_if(entries.begin(), entries.end(), std::back_inserter(found),
               [&](const Entry& entry) { return entry.code == code; });
  return found;
}

inline std::vector<std::string> Words(const std::vector<Entry>& entries) {
  std::vector<std::string> words;
  for (const Entry& entry : entries) words.push_back(entry.word);
  return words;
}

class LiveSessionTest : public ProgramTest {
 protected:
  /// The bundled example, as pinyin.txt, with two words of the code o that pv.txt lacks, so that
  /// they tie at frequency 0; and the scratch home. Gives the example's entries.
  std::vector<Entry> PutExample() {
    for (const char* name : {"pv.txt", "header.txt"}) {
      Put(name, ReadFile(std::string(TABULOR_EXAMPLES) + "/" + name));
    }
    Put("pinyin.txt",
        ReadFile(std::string(TABULOR_EXAMPLES) + "/pinyin.txt") + Utf16Le(u"喔o\r\n噢o\r\n"));
    std::filesystem::create_directory(Path("home"));
    return SourceEntries(Get("pinyin.txt"), Get("pv.txt"));
  }

  /// The reason to skip, or "" when every program named is installed and the helper's modules
  /// load.
  std::string Missing(const std::vector<std::string>& programs, const std::string& helper) {
    for (const std::string& program : programs) {
      if (FindProgram(program).empty()) return program + " is not installed";
    }
    if (::access(kPython, X_OK) != 0) return std::string(kPython) + " is not installed";
    TRunRequest probe = Launch({Helper(helper), "--probe"});
    probe.binary = kPython;
    probe.environment.push_back(kNoBytecode);
    RunResult probed = RunProgram(probe);
    if (probed.status == 0) return "";
    const std::string kSkip = "skip\t";
    if (!probed.out.starts_with(kSkip)) return "the helper " + helper + " fails: " + probed.err;
    return probed.out.substr(kSkip.size(), probed.out.find('\n') - kSkip.size());
  }

  /// Writes the lines into a shell script.
  std::string Script(const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    Put(name, text);
    return name;
  }

  /// Runs a command with HOME in the scratch home, the built programs first on PATH.
  RunResult RunAsUser(const std::string& binary, std::vector<std::string> arguments) {
    TRunRequest run = Launch(std::move(arguments));
    run.binary = binary;
    run.environment = {"LC_ALL=C.UTF-8", "HOME=" + Path("home"), "PATH=" + UserPath(), kNoBytecode};
    return RunProgram(run);
  }

  /// Runs a helper of tests/e2e/live with its arguments in a session of its own
  /// (tests/e2e/live/session.sh) of at most `seconds`.
  RunResult RunInSession(const std::string& helper, const char* seconds,
                         std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(),
                     {Helper("session.sh"), Path("home"), seconds, kPython, Helper(helper)});
    return RunAsUser("/bin/bash", std::move(arguments));
  }

  static constexpr const char* kPython = "/usr/bin/python3";
  /// Python leaves no compiled helpers in the source folder.
  static constexpr const char* kNoBytecode = "PYTHONDONTWRITEBYTECODE=1";

 private:
  static std::string Helper(const std::string& name) {
    return std::string(TABULOR_LIVE) + "/" + name;
  }
  static std::string UserPath() {
    std::string path = std::filesystem::path(TABULOR_FCITX5_BINARY).parent_path().string();
    path += ":/usr/bin:/bin";
    if (const char* caller = std::getenv("PATH")) path += std::string(":") + caller;
    return path;
  }
};

}  // namespace tabulor::testing
