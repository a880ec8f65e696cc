// The exit statuses of every program.
#pragma once

namespace tabulor::runtime {

/// The exit statuses of every program, one vocabulary for all of them. The converter uses the
/// first two.
enum ExitStatus : int {
  kExitSuccess = 0,  ///< the work is done; the checker: nothing will be lost or changed
  kExitFailure = 1,  ///< a failure ended the work; the checker: something will be lost or changed
  kExitSevere = 2,   ///< the command line was refused; the checker also: the conversion stops
};

}  // namespace tabulor::runtime
