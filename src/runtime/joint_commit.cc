#include "runtime/joint_commit.h"

#include <cerrno>

#include "runtime/ending_signals.h"
#include "runtime/failure.h"
#include "runtime/replace_check.h"

namespace tabulor::runtime {

void CommitTogether(const TLockedFolder& folder, std::span<TAtomicFile* const> files,
                    const std::function<void(const std::string& path)>& at) {
  for (TAtomicFile* file : files) {
    at(file->Target());
    std::string refusal = WhyNotReplaceable(file->Target());
    if (!refusal.empty()) throw Failure(FailureKind::kInOut, refusal, nullptr, EPERM);
  }
  {
    // A signal that comes now ends the run once every file is in place.
    TBlockedEndings blocked;
    for (TAtomicFile* file : files) {
      at(file->Target());
      file->Commit();
    }
  }
  at(folder.Path());
  folder.Sync();
}

}  // namespace tabulor::runtime
