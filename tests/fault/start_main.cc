// Counting starts as the program's main starts: the C library's start-up and the dynamic
// loader's work before it would drown the counts of the program's own calls. The counts are
// written when the program ends, by return from main, exit or _exit.

#include <unistd.h>

#include "fault_state.h"
#include "next_symbol.h"

namespace {

using MainFn = int (*)(int, char**, char**);
using StartMainFn = int (*)(MainFn, int, char**, void (*)(), void (*)(), void (*)(), void*);
using ExitFn = void (*)(int);

MainFn program_main = nullptr;

int CountedMain(int argc, char** argv, char** environment) {
  tabulor::fault::Arm();
  return program_main(argc, argv, environment);
}

// After the program's own destructors and exit handlers.
__attribute__((destructor)) void WriteCountsAtExit() { tabulor::fault::WriteCounts(); }

}  // namespace

extern "C" {

int __libc_start_main(MainFn main, int argc, char** argv, void (*init)(), void (*fini)(),
                      void (*rtld_fini)(), void* stack_end) {
  program_main = main;
  static const auto real = tabulor::fault::NextSymbol<StartMainFn>("__libc_start_main");
  return real(CountedMain, argc, argv, init, fini, rtld_fini, stack_end);
}

void _exit(int status) {
  tabulor::fault::WriteCounts();
  static const auto real = tabulor::fault::NextSymbol<ExitFn>("_exit");
  real(status);
  __builtin_unreachable();
}

}  // extern "C"
