// Support for the tests that take tabulor's .cin files through hime's and gcin's own tools.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "test_support.h"

namespace tabulor::testing {

/// The chardef pairs of a .cin text, code to words in their order.
using CinPairs = std::map<std::string, std::vector<std::string>>;

/// Whether `name` is an executable file in /usr/bin or a folder of PATH.
inline bool OnPath(const std::string& name) { return !FindProgram(name).empty(); }

/// The pairs between "%chardef begin" and "%chardef end": the code up to the first space, the
/// word after the spaces that follow (hime-gtab2cin pads the codes).
inline CinPairs ChardefPairs(const std::string& text) {
  CinPairs pairs;
  std::stringstream lines(text);
  std::string line;
  bool inside = false;
  while (std::getline(lines, line)) {
    if (line == "%chardef begin") {
      inside = true;
    } else if (line == "%chardef end") {
      inside = false;
    } else if (inside) {
      std::size_t space = line.find(' ');
      std::size_t word = line.find_first_not_of(' ', space);
      if (space == std::string::npos || word == std::string::npos) {
        pairs["<bad line>"].push_back(line);
        continue;
      }
      pairs[line.substr(0, space)].push_back(line.substr(word));
    }
  }
  return pairs;
}

/// The lines of a tool's standard output that are not its usual progress lines.
inline std::vector<std::string> Complaints(const std::string& out) {
  static const char* const kUsual[] = {"-- ",       "--- please", "KeyNum:",      "char def",
                                       "MaxPress:", "Defined ",   "phrase count:"};
  std::vector<std::string> complaints;
  std::stringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    bool usual = line.empty();
    for (const char* start : kUsual) usual = usual || line.rfind(start, 0) == 0;
    if (!usual) complaints.push_back(line);
  }
  return complaints;
}

/// Runs a tool in `directory` with the usual environment.
inline RunResult RunTool(const std::string& directory, std::vector<std::string> command) {
  TRunRequest request;
  request.binary = "/usr/bin/env";
  request.arguments = std::move(command);
  request.directory = directory;
  request.environment = {"LC_ALL=C.UTF-8", "PATH=/usr/local/bin:/usr/bin:/bin",
                         "HOME=" + directory};
  return RunProgram(request);
}

}  // namespace tabulor::testing
