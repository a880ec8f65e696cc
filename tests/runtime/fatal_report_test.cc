/*
 * Checks the text of the fatal error report: the address is printed as eight hex digits counted
 * from the start of the executable, and the whole report has a length limit.
 */
#include "runtime/fatal_report.h"

#include <gtest/gtest.h>

#include <cstdint>

// The linker supplies this symbol; only its address has a meaning.
extern "C" const char __executable_start;

namespace tabulor {
namespace {

using namespace tabulor::runtime;

TEST(FatalReport, Format) {
  const void* at =
      reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(&__executable_start) + 0x1A2B);
  EXPECT_EQ(FormatFatalReport("EInOutError", "tabulor", at, "File not found"),
            "Exception EInOutError in module tabulor at 00001A2B.\nFile not found.\n");
  // A message that ends with "." gets no second one, and an empty one none at all.
  EXPECT_EQ(FormatFatalReport("EListError", "t", at, "Done."),
            "Exception EListError in module t at 00001A2B.\nDone.\n");
  EXPECT_EQ(FormatFatalReport("EQuit", "t", at, ""),
            "Exception EQuit in module t at 00001A2B.\n\n");
}

// The first line takes 55 bytes, so 968 of the 5000 x's fit, and the closing full stop and line
// end are cut off.
TEST(FatalReport, CutAt1023Bytes) {
  std::string report =
      FormatFatalReport("EConvertError", "tabulor", &__executable_start, std::string(5000, 'x'));
  EXPECT_EQ(report.size(), 1023u);
  EXPECT_EQ(report.back(), 'x');
}

}  // namespace
}  // namespace tabulor
