#include "runtime/ending_signals.h"

namespace tabulor::runtime {

sigset_t EndingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kEndingSignals) sigaddset(&set, signal_number);
  return set;
}

TBlockedEndings::TBlockedEndings() noexcept {
  sigset_t endings = EndingSignalSet();
  // With a valid set and how, sigprocmask cannot fail.
  sigprocmask(SIG_BLOCK, &endings, &previous_);
}

TBlockedEndings::~TBlockedEndings() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace tabulor::runtime
