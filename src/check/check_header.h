#pragma once

#include "check/reporter.h"
#include "ime/scim/table_reading.h"

namespace tabulor::check {

/// The name of the header template, in the current directory.
/// Reports what the converter, SCIM and IBus will make of header.txt, line by line, and gives
/// what it tells SCIM about keys.
ime::scim::TKeyRules CheckHeader(TReporter& reporter);

}  // namespace tabulor::check
