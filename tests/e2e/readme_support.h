#pragma once

// The README's commands, for the tests that run them as they stand there.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace tabulor::testing {

/// The README's lines.
inline std::vector<std::string> ReadmeLines() {
  std::istringstream readme(ReadFile(std::string(TABULOR_EXAMPLES) + "/../README.md"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(readme, line);) lines.push_back(line);
  return lines;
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

}  // namespace tabulor::testing
