#include "runtime/finding.h"

#include <charconv>
#include <iterator>

#include "runtime/escaped_text.h"

namespace tabulor::runtime {

std::string_view SeverityName(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "error";
    case Severity::kWarning:
      return "warning";
    case Severity::kNote:
      break;
  }
  return "note";
}

namespace {

void AppendNumber(std::size_t number, std::string& out) {
  char digits[24];
  auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), number);
  (void)error;  // 24 digits hold every size_t
  out.append(digits, end);
}

}  // namespace

std::string FormatFinding(const TFinding& finding) {
  // A file name or a message may hold what a table holds, a line break among it: escaped, so
  // that every finding is one line. The line is made in one string: a report may hold many.
  std::string line;
  line.reserve(finding.file.size() + finding.message.size() + finding.kind.size() + 48);
  AppendEscapedControls(finding.file, line);
  line += ':';
  AppendNumber(finding.line, line);
  line += ':';
  AppendNumber(finding.column, line);
  line += ": ";
  line += SeverityName(finding.severity);
  line += ": ";
  AppendEscapedControls(finding.message, line);
  line += " [";
  line += finding.kind;
  line += ']';
  return line;
}

std::string TFindingReport::Add(const TFinding& finding) {
  std::size_t& count = counts_[finding.kind];
  ++count;
  ++total_;
  if (finding.severity > worst_) worst_ = finding.severity;
  return count <= max_per_kind_ ? FormatFinding(finding) : std::string();
}

std::vector<std::string> TFindingReport::Overflow() const {
  std::vector<std::string> lines;
  for (const auto& [kind, count] : counts_) {
    if (count > max_per_kind_) {
      lines.push_back("... and " + std::to_string(count - max_per_kind_) + " more [" + kind + "]");
    }
  }
  return lines;
}

std::size_t TFindingReport::Count(std::string_view kind) const {
  auto found = counts_.find(kind);
  return found == counts_.end() ? 0 : found->second;
}

}  // namespace tabulor::runtime
