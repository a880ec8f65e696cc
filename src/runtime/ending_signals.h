// The signals that end a run after removing its pending files, and holding them off a moment.
#pragma once

#include <signal.h>

#include <array>

namespace tabulor::runtime {

/// The signals whose handler removes the files not committed yet before it ends the run.
inline constexpr std::array kEndingSignals = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

/// kEndingSignals as a signal set.
sigset_t EndingSignalSet();

/// Holds the ending signals off while it lives, so that a step such as creating a file and
/// registering it for removal is never cut in two; a signal that came meanwhile is delivered
/// when it ends.
class TBlockedEndings {
 public:
  TBlockedEndings() noexcept;
  TBlockedEndings(const TBlockedEndings&) = delete;
  TBlockedEndings& operator=(const TBlockedEndings&) = delete;
  ~TBlockedEndings();

 private:
  sigset_t previous_;
};

}  // namespace tabulor::runtime
