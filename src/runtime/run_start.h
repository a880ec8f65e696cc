// The start of every program's run and the one set of failures that ends one.
#pragma once

#include <new>
#include <stdexcept>
#include <string_view>

#include "runtime/failure.h"

namespace tabulor::runtime {

/// Who is starting: the converter, whose console and signals behave as it always has, or a
/// companion, which also survives closed standard output, lost messages and ending signals.
enum class RunKind { kConverter, kCompanion };

/// Makes closed standard descriptors valid (before anything can open a file), sets the locale,
/// the program's name for the fatal report and the signal handlers. False where the locale
/// could not be set, which only memory running out does.
[[nodiscard]] bool StartRun(std::string_view argv0, RunKind kind);

/// Runs `work` and returns its exit status. A failure of the set that ends a run (Failure,
/// memory running out, a string or list asked for more than can exist) goes to `on_failure`, or
/// to `on_out_of_memory` for memory, whose status is then returned.
template <typename Work, typename OnFailure, typename OnOutOfMemory>
int CatchRunFailures(Work&& work, OnFailure&& on_failure, OnOutOfMemory&& on_out_of_memory) {
  try {
    return work();
  } catch (const Failure& failure) {
    return on_failure(failure);
  } catch (const std::bad_alloc&) {
    return on_out_of_memory();
  } catch (const std::length_error&) {
    return on_out_of_memory();
  }
}

}  // namespace tabulor::runtime
