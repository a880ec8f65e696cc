// libime's text table read back as libime reads it: the head (KeyCode=, Length=, optionally
// Prompt= and ConstructPhrase=, a [Rule] block of "e2=..." and "a4=..." lines), then [Data],
// where a line is split at its first run of whitespace into a non-empty code and a non-empty
// word, and a line that begins with the prompt mark is a prompt line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace tabulor::fuzz {

struct TLibimeTable {
  std::string key_code;
  std::size_t length = 0;
  char prompt_mark = 0;                                      ///< 0 without a Prompt= line
  std::vector<std::pair<std::string, std::string>> rules;    ///< name ("e2"), items
  std::vector<std::pair<std::string, std::string>> prompts;  ///< key, word
  std::vector<std::pair<std::string, std::string>> data;     ///< code, word
  std::string problem;  ///< the first line that does not read back, and why; "" for none
};

namespace libime_detail {

// The characters at which libime splits a line, and which it trims off the line's ends.
constexpr std::string_view kLineSpace = " \t\n\v\f\r";

inline bool IsRuleItem(std::string_view item) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return item.size() == 3 && std::string_view("pPnN").find(item[0]) != std::string_view::npos &&
         digit(item[1]) && digit(item[2]);
}

// "e2=p11+p12+p21+p22": a name of e or a and a number, and items joined by "+".
inline bool IsRule(std::string_view line, std::pair<std::string, std::string>& rule) {
  std::size_t equals = line.find('=');
  if (equals == std::string_view::npos || equals < 2) return false;
  std::string_view name = line.substr(0, equals);
  if (name[0] != 'e' && name[0] != 'a') return false;
  if (name.substr(1).find_first_not_of("0123456789") != std::string_view::npos) return false;
  std::string_view items = line.substr(equals + 1);
  for (std::size_t start = 0;;) {
    std::size_t plus = items.find('+', start);
    if (!IsRuleItem(items.substr(start, plus == std::string_view::npos ? plus : plus - start)))
      return false;
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  rule = {std::string(name), std::string(items)};
  return true;
}

// A data or prompt line as two parts, at the first run of whitespace.
inline bool SplitDataLine(std::string_view line, std::pair<std::string, std::string>& parts) {
  std::size_t space = line.find_first_of(kLineSpace);
  if (space == 0 || space == std::string_view::npos) return false;
  std::size_t word = line.find_first_not_of(kLineSpace, space);
  if (word == std::string_view::npos) return false;
  parts = {std::string(line.substr(0, space)), std::string(line.substr(word))};
  return true;
}

}  // namespace libime_detail

/// Reads the text of a table; `problem` names what does not read back. Each line must be
/// well-formed UTF-8 and have no whitespace at either end, which libime would trim away.
inline TLibimeTable ReadLibimeTable(std::string_view text) {
  using namespace libime_detail;
  TLibimeTable table;
  auto refuse = [&table](std::string why, std::string_view line) {
    if (table.problem.empty()) table.problem = why + ": " + Show(line);
  };
  if (!text.ends_with('\n'))
    refuse("no LF at the end", text.substr(text.size() > 40 ? text.size() - 40 : 0));
  enum class Part { kKeyCode, kLength, kHead, kRules, kData } part = Part::kKeyCode;
  while (!text.empty() && table.problem.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!IsValidUtf8(line)) refuse("not UTF-8", line);
    if (!line.empty() && (kLineSpace.find(line.front()) != std::string_view::npos ||
                          kLineSpace.find(line.back()) != std::string_view::npos)) {
      refuse("whitespace at an end", line);
    }
    switch (part) {
      case Part::kKeyCode:
        if (!line.starts_with("KeyCode=") || line.size() == 8) refuse("not KeyCode", line);
        table.key_code = line.substr(8);
        part = Part::kLength;
        break;
      case Part::kLength: {
        std::string_view digits = line.substr(line.starts_with("Length=") ? 7 : 0);
        if (!line.starts_with("Length=") || digits.empty() || digits.size() > 3 ||
            digits.find_first_not_of("0123456789") != std::string_view::npos || digits[0] == '0') {
          refuse("not Length", line);
          break;
        }
        table.length = std::stoul(std::string(digits));
        part = Part::kHead;
        break;
      }
      case Part::kHead:
        if (line.starts_with("Prompt=") && line.size() == 8 && table.prompt_mark == 0) {
          table.prompt_mark = line[7];
        } else if (line.starts_with("ConstructPhrase=") && line.size() == 17) {
        } else if (line == "[Rule]") {
          part = Part::kRules;
        } else if (line == "[Data]") {
          part = Part::kData;
        } else {
          refuse("not a head line", line);
        }
        break;
      case Part::kRules: {
        std::pair<std::string, std::string> rule;
        if (line == "[Data]") {
          part = Part::kData;
        } else if (IsRule(line, rule)) {
          table.rules.push_back(std::move(rule));
        } else {
          refuse("not a rule", line);
        }
        break;
      }
      case Part::kData: {
        bool prompt = table.prompt_mark != 0 && !line.empty() && line[0] == table.prompt_mark;
        std::pair<std::string, std::string> parts;
        if (!SplitDataLine(prompt ? line.substr(1) : line, parts)) {
          refuse("not a code and a word", line);
          break;
        }
        (prompt ? table.prompts : table.data).push_back(std::move(parts));
        break;
      }
    }
  }
  if (table.problem.empty() && part != Part::kData) table.problem = "no [Data] line";
  return table;
}

}  // namespace tabulor::fuzz
