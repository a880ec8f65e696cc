#include "check/reporter.h"

#include <unistd.h>

#include "runtime/text_file.h"

namespace tabulor::check {

void TReporter::Write(std::string_view line) {
  if (line.empty()) return;
  pending_ += line;
  pending_ += '\n';
  if (pending_.size() > 64 * 1024) Flush();
}

void TReporter::WriteOverflow() {
  for (const std::string& line : report_.Overflow()) Write(line);
}

void TReporter::Flush() noexcept {
  if (pending_.empty()) return;
  // A report that cannot be written (standard output full) does not change what was found, and
  // the exit status still tells it.
  runtime::TryWriteAll(STDOUT_FILENO, pending_);
  pending_.clear();
}

}  // namespace tabulor::check
