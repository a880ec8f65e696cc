#pragma once

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "e2e/program_run.h"
#include "test_support.h"

namespace tabulor::testing {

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
  static const std::regex address(" at [0-9A-F]{8}\\.\n");
  return std::regex_replace(report, address, " at ADDRESS.\n");
}

/// The fatal report text as the program writes it, with the masked address.
inline std::string Report(const std::string& kind, const std::string& message) {
  return "Exception " + kind + " in module tabulor at ADDRESS.\n" + message + "\n";
}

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
  std::string target = dir / (name + "." + charset);
  std::string command =
      "localedef -i " + name + " -f " + charset + " " + target + " >/dev/null 2>&1";
  // localedef warns, and says so in its status, about character sets that are not ASCII's
  // superset, yet makes the locale.
  return std::system(command.c_str()) == 0 || std::filesystem::exists(target);
}

/// Runs the built program in a fresh directory holding the files a test puts there.
class ProgramTest : public ::testing::Test {
 protected:
  void Put(const std::string& name, const std::string& bytes) { WriteFile(*dir_ / name, bytes); }
  std::string Get(const std::string& name) { return ReadFile(*dir_ / name); }
  bool Has(const std::string& name) { return std::filesystem::exists(*dir_ / name); }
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

  RunSpec Launch(std::vector<std::string> arguments, std::string input = "") {
    RunSpec launch;
    launch.binary = binary_;
    launch.arguments = std::move(arguments);
    launch.directory = dir_->path();
    launch.input = std::move(input);
    return launch;
  }

  RunResult Run(std::vector<std::string> arguments, std::string input = "") {
    RunResult result = RunProgram(Launch(std::move(arguments), std::move(input)));
    result.err = MaskAddress(result.err);
    return result;
  }

  /// Starts over in a new, empty directory.
  void FreshDirectory() { dir_ = std::make_unique<ScopedTempDir>(); }
  std::string Path(const std::string& name) const { return *dir_ / name; }

  std::string binary_ = TABULOR_BINARY;
  std::unique_ptr<ScopedTempDir> dir_ = std::make_unique<ScopedTempDir>();
};

}  // namespace tabulor::testing
