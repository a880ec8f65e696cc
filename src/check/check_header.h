// The checks of header.txt, as the converter, SCIM and IBus read it.
#pragma once

#include "check/reporter.h"
#include "ime/scim/table_reading.h"

namespace tabulor::check {

/// Reports what the converter, SCIM and IBus will make of header.txt, line by line, and gives
/// what it tells SCIM about keys.
ime::scim::TKeyRules CheckHeader(TReporter& reporter);

}  // namespace tabulor::check
