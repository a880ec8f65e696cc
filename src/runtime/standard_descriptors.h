#pragma once

namespace tabulor::runtime {

/// Opens /dev/null on standard input and standard error where either is closed, so that no
/// file the run opens later lands on them: a closed input then reads as end of input, and a
/// closed error output swallows the fatal report instead of writing it into a table. Standard
/// output is left as it is; a closed one fails at the first console write.
void FillClosedStandardDescriptors();

}  // namespace tabulor::runtime
