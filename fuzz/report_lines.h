// The lines of a companion's report read back: findings in the compilers' form
// ("FILE:LINE:COLUMN: error|warning|note: message [kind]", or "FILE: error: message [kind]" for
// a file as a whole), the "... and N more [kind]" lines, and lines of the program's own.
#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace tabulor::fuzz {

struct TReportFinding {
  std::string_view file;
  std::size_t line = 0;    ///< 0 for a finding about a file as a whole
  std::size_t column = 0;  ///< 0 likewise
  std::string_view severity;
  std::string_view kind;
  std::size_t text_lines = 1;  ///< more than 1 where the message held line breaks
};

struct TReport {
  std::vector<TReportFinding> findings;
  std::map<std::string, std::size_t, std::less<>> more;  ///< the overflow lines' counts, by kind
  std::vector<std::string_view> others;  ///< lines that are neither findings nor overflow
  std::string problem;                   ///< what is malformed, or ""

  /// The findings of each kind, those counted in overflow lines included.
  std::map<std::string, std::size_t, std::less<>> Totals() const {
    std::map<std::string, std::size_t, std::less<>> totals = more;
    for (const TReportFinding& finding : findings) ++totals[std::string(finding.kind)];
    return totals;
  }
  std::size_t Shown(std::string_view kind) const {
    std::size_t shown = 0;
    for (const TReportFinding& finding : findings) shown += finding.kind == kind ? 1 : 0;
    return shown;
  }
};

namespace report_detail {

// Takes a decimal number from 1 up off the front of `text`.
inline bool TakeNumber(std::string_view& text, std::size_t& number) {
  std::size_t digits = 0;
  number = 0;
  while (digits < text.size() && digits < 12 && text[digits] >= '0' && text[digits] <= '9') {
    number = number * 10 + static_cast<std::size_t>(text[digits] - '0');
    ++digits;
  }
  if (digits == 0 || text[0] == '0') return false;
  text.remove_prefix(digits);
  return true;
}

inline bool TakePrefix(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// The head of a finding, "FILE:LINE:COLUMN: SEVERITY: " or "FILE: error: ", for one of `files`.
inline bool ReadHead(std::string_view line, std::span<const std::string_view> files,
                     TReportFinding& finding) {
  for (std::string_view file : files) {
    std::string_view rest = line;
    if (!TakePrefix(rest, file) || !TakePrefix(rest, ":")) continue;
    finding = TReportFinding{};
    finding.file = file;
    if (TakePrefix(rest, " error: ")) {
      finding.severity = "error";
      return true;
    }
    if (!TakeNumber(rest, finding.line) || !TakePrefix(rest, ":") ||
        !TakeNumber(rest, finding.column) || !TakePrefix(rest, ": ")) {
      continue;
    }
    for (std::string_view severity : {"error", "warning", "note"}) {
      std::string_view after = rest;
      if (TakePrefix(after, severity) && TakePrefix(after, ": ")) {
        finding.severity = severity;
        return true;
      }
    }
  }
  return false;
}

// The kind in brackets that ends a line: " [kind]" with kind of a-z, 0-9 and "-".
inline std::string_view KindAtEnd(std::string_view line) {
  if (!line.ends_with("]")) return {};
  // The last "[" (a kind holds none), found a character at a time: a search for " [" compares
  // at every place, which the fuzzer traces as a memcmp each.
  std::size_t open = line.rfind('[');
  if (open == std::string_view::npos || open == 0 || line[open - 1] != ' ') return {};
  std::string_view kind = line.substr(open + 1, line.size() - open - 2);
  if (kind.empty()) return {};
  for (char c : kind) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return {};
  }
  return kind;
}

// "... and N more [kind]".
inline bool ReadMore(std::string_view line, std::string_view& kind, std::size_t& count) {
  std::string_view rest = line;
  if (!TakePrefix(rest, "... and ") || !TakeNumber(rest, count) || !TakePrefix(rest, " more ["))
    return false;
  kind = KindAtEnd(line);
  return !kind.empty() && rest.size() == kind.size() + 1;
}

}  // namespace report_detail

/// Reads `text` line by line. A finding begins with its head for one of `files` and ends with
/// the line that ends in its kind; lines between the two continue it, which is malformed: a
/// message escapes the line breaks of the text it quotes. Every other line,
/// the overflow lines aside, goes to `others` for the program to judge. Text that does not end
/// with a line end is malformed too.
inline TReport ReadReport(std::string_view text, std::span<const std::string_view> files) {
  using namespace report_detail;
  TReport report;
  if (!text.empty() && text.back() != '\n') report.problem = "the text does not end with LF";
  bool open = false;  // a finding whose kind has not been seen yet
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    TReportFinding head;
    std::string_view kind;
    std::size_t count = 0;
    if (open) {
      ++report.findings.back().text_lines;
    } else if (ReadHead(line, files, head)) {
      report.findings.push_back(head);
      open = true;
    } else if (ReadMore(line, kind, count)) {
      if (report.more.count(kind) != 0 && report.problem.empty()) {
        report.problem = "two overflow lines for one kind: " + Show(line);
      }
      report.more[std::string(kind)] = count;
      continue;
    } else {
      report.others.push_back(line);
      continue;
    }
    kind = KindAtEnd(line);
    if (kind.empty()) continue;  // the message goes on in the next line
    TReportFinding& finding = report.findings.back();
    finding.kind = kind;
    open = false;
    if (finding.text_lines > 1 && report.problem.empty()) {
      report.problem = "a finding runs over " + std::to_string(finding.text_lines) +
                       " lines, up to " + Show(line);
    }
  }
  if (open && report.problem.empty()) report.problem = "a finding without its [kind]";
  return report;
}

}  // namespace tabulor::fuzz
