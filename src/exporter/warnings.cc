/*
 * Passes findings through a report that limits them by kind and writes the text it returns to
 * standard error at once; summary lines go to standard output.
 */
#include "exporter/warnings.h"

#include <unistd.h>

#include "runtime/text_file.h"

namespace tabulor::exporter {

void TWarnings::Add(runtime::Severity severity, std::size_t line, std::string message,
                    std::string_view kind) {
  // The column is fixed at 1, as callers give only a line.
  std::string text = report_.Add({file_, line, 1, severity, std::move(message), std::string(kind)});
  if (!text.empty()) WriteWarning(text);
}

// Belongs after the last Add, since findings added later would be missing from these counts.
void TWarnings::Finish() {
  for (const std::string& more : report_.Overflow()) WriteWarning(more);
}

void WriteWarning(std::string_view text) { runtime::TryWriteAll(STDERR_FILENO, text, "\n"); }

void WriteSummary(std::string_view text) { runtime::TryWriteAll(STDOUT_FILENO, text, "\n"); }

}  // namespace tabulor::exporter
