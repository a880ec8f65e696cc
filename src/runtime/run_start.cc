#include "runtime/run_start.h"

#include "runtime/console.h"
#include "runtime/encoding.h"
#include "runtime/fatal_report.h"
#include "runtime/standard_descriptors.h"
#include "runtime/text_file.h"

namespace tabulor::runtime {

bool StartRun(std::string_view argv0, RunKind kind) {
  bool companion = kind == RunKind::kCompanion;
  FillClosedStandardDescriptors(companion);
  if (companion) ForgetLostMessages();
  bool locale_set = SetLocaleFromEnvironment();
  SetProgramName(argv0);
  InstallSignalHandlers();
  if (companion) {
    InstallTerminationHandlers();
    MakeConsoleOptional();
  }
  return locale_set;
}

}  // namespace tabulor::runtime
