// tabulor-fcitx5: the program, on the exporters' frame.
#pragma once

namespace tabulor::fcitx5 {

/// The whole program, through the shared program frame: the command line, the reading, the two
/// files. Exit status kExitSuccess once both files are written, with warnings or not;
/// kExitFailure after a failure, reported naming the file and line it happened at, and with
/// neither file written; kExitSevere for a refused command line.
int RunFcitx5(int argc, char** argv);

}  // namespace tabulor::fcitx5
