// tabulor-rime: the program, on the exporters' frame.
#pragma once

namespace tabulor::rime {

/// The whole program, through the exporters' shared run: the command line, the conversion.
/// Exit status 0 once both files are written, with or without warnings; 1 after a failure,
/// reported naming the file and line it happened at, with neither file written; 2 for a refused
/// command line or OutBase.
int RunRime(int argc, char** argv);

}  // namespace tabulor::rime
