// The warnings of an exporter's run about what its files leave out or change.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/finding.h"

namespace tabulor::exporter {

/// Writes findings on the source table to standard error as they are given, in the compilers'
/// form, at most `max_per_kind` of a kind and then, at Finish, how many more there were.
class TWarnings {
 public:
  explicit TWarnings(std::string file, std::size_t max_per_kind = 10)
      : file_(std::move(file)), report_(max_per_kind) {}

  /// A finding on source line `line` (0 for the file as a whole).
  void Add(runtime::Severity severity, std::size_t line, std::string message,
           std::string_view kind);
  /// A warning: something left out, changed or not typable.
  void Warn(std::size_t line, std::string message, std::string_view kind) {
    Add(runtime::Severity::kWarning, line, std::move(message), kind);
  }
  /// An entry left out: a note where it repeats the same word and code, which loses nothing,
  /// else a warning.
  void LeftOut(std::size_t line, std::string message, std::string_view kind, bool loses_nothing) {
    Add(loses_nothing ? runtime::Severity::kNote : runtime::Severity::kWarning, line,
        std::move(message), kind);
  }
  /// Writes the "... and M more [kind]" lines.
  void Finish();

  const std::string& File() const { return file_; }

 private:
  std::string file_;
  runtime::TFindingReport report_;
};

/// A line on standard error, passed over where standard error cannot take it, which the exit
/// status then tells.
void WriteWarning(std::string_view text);
/// A line on standard output, passed over in the same way.
void WriteSummary(std::string_view text);

}  // namespace tabulor::exporter
