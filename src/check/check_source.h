// The checks of the source table, line by line with the converter's readers.
#pragma once

#include <string>

#include "check/check_frequencies.h"
#include "check/reporter.h"
#include "check/summary.h"
#include "ime/scim/table_reading.h"
#include "runtime/fd.h"

namespace tabulor::check {

/// Reads the source table line by line with the converter's readers and reports, for each line,
/// what the converter, SCIM, IBus and Rime will make of it; fills `summary` with the counts, the
/// key prompts included. `fd` is the table opened already, which the check takes over, or none,
/// for the table to be opened here.
void CheckSource(TReporter& reporter, const std::string& path, runtime::Fd fd,
                 const ime::scim::TKeyRules& rules, const TFrequencyCheck& frequencies,
                 TSummary& summary);

}  // namespace tabulor::check
