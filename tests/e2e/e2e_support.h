#pragma once

#include <gtest/gtest.h>

#include <algorithm>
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
