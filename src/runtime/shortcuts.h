// The switch between the program's shortcuts and the plain build.
#pragma once

namespace tabulor::runtime {

/// True in the program, false in the plain build (tabulor_plain), where every stage takes its
/// straightforward path: the differential tests compare the two. The plain build differs from
/// the program in the one file that sets this value.
extern const bool kShortcutsOn;

}  // namespace tabulor::runtime
