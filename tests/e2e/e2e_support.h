#pragma once

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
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
  RunSpec check;
  check.binary = "/usr/bin/locale";
  check.arguments = {"charmap"};
  check.environment = {"LOCPATH=" + dir.path(), "LC_ALL=" + name + "." + charset};
  return RunProgram(check).out == charset + "\n";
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
