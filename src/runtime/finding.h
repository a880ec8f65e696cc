// Findings in the form compilers use, and their report.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tabulor::runtime {

/// How bad a finding is: an error stops the conversion or makes a consumer refuse the table, a
/// warning loses or changes entries, a note is the rest.
enum class Severity { kNote, kWarning, kError };

/// One finding about a file, reported in the form compilers use, so that editors and CI can
/// jump to it: "FILE:LINE:COLUMN: error|warning|note: message [kind]".
struct TFinding {
  std::string file;
  std::size_t line = 1;    ///< from 1
  std::size_t column = 1;  ///< characters from 1
  Severity severity = Severity::kNote;
  std::string message;
  std::string kind;  ///< a stable name, such as "empty-key"
};

std::string_view SeverityName(Severity severity);
/// The finding as one line, without its line end.
std::string FormatFinding(const TFinding& finding);

/// Collects findings and writes at most a given number of each kind, then how many more there
/// were ("... and M more [kind]").
class TFindingReport {
 public:
  explicit TFindingReport(std::size_t max_per_kind = 10) : max_per_kind_(max_per_kind) {}

  /// Records a finding; returns the line to write now, or "" once its kind is past the cap.
  std::string Add(const TFinding& finding);
  /// The "... and M more [kind]" lines for the kinds past their cap, in the order of the kinds.
  std::vector<std::string> Overflow() const;
  /// How many findings of `kind` were recorded.
  std::size_t Count(std::string_view kind) const;
  std::size_t Total() const { return total_; }
  /// The worst severity recorded; kNote also when nothing was.
  Severity Worst() const { return worst_; }
  bool empty() const { return total_ == 0; }

 private:
  std::size_t max_per_kind_;
  std::map<std::string, std::size_t, std::less<>> counts_;
  std::size_t total_ = 0;
  Severity worst_ = Severity::kNote;
};

}  // namespace tabulor::runtime
