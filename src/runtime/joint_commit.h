// Outputs of one run put in place together.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "runtime/atomic_file.h"
#include "runtime/locked_folder.h"

namespace tabulor::runtime {

/// Renames the closed (and so synced) files over their targets, all in `folder`, which the run
/// has held since before the first of them was created. First every target is checked
/// (WhyNotReplaceable), so that one that cannot be replaced fails the run before any is; the
/// renames are then made with the ending signals held off, and the folder is synced after
/// them. `at` is told the path each step is about (each target, then the folder), so that a
/// failure names it. Only a failing rename itself, or a crash, can leave some targets new.
void CommitTogether(const TLockedFolder& folder, std::span<TAtomicFile* const> files,
                    const std::function<void(const std::string& path)>& at);

}  // namespace tabulor::runtime
