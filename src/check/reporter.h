// The checker's report: findings written as found, capped per kind.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/finding.h"
#include "runtime/quoted_text.h"

namespace tabulor::check {

/// Writes findings to standard output as they are found, at most a given number of each kind,
/// and keeps their counts. A message is only made for a finding that will be written, so that a
/// kind met a million times costs a count each time.
class TReporter {
 public:
  explicit TReporter(std::size_t max_per_kind)
      : max_per_kind_(max_per_kind), report_(max_per_kind) {}
  ~TReporter() { Flush(); }

  /// Records a finding of `kind` at `file`:`line`:`column`; `message()` gives its text.
  template <typename MakeMessage>
  void Add(runtime::Severity severity, std::string_view kind, const std::string& file,
           std::size_t line, std::size_t column, MakeMessage message) {
    runtime::TFinding finding{{}, line, column, severity, {}, std::string(kind)};
    if (report_.Count(kind) < max_per_kind_) {
      // A report is read line by line: no file name or message may hold a line end or any
      // other control character.
      finding.file = file;
      finding.message = message();
    }
    Write(report_.Add(finding));
  }

  /// Writes a line that is no finding (the summary).
  void Write(std::string_view line);
  /// Writes the "... and M more [kind]" lines.
  void WriteOverflow();
  /// Writes out what is pending; a write that fails is passed over.
  void Flush() noexcept;

  std::size_t Count(std::string_view kind) const { return report_.Count(kind); }
  bool empty() const { return report_.empty(); }
  runtime::Severity Worst() const { return report_.Worst(); }

 private:
  std::size_t max_per_kind_;
  runtime::TFindingReport report_;
  std::string pending_;
};

}  // namespace tabulor::check
