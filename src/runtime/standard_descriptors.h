// Closed standard descriptors made valid.
#pragma once

namespace tabulor::runtime {

/// Opens /dev/null on standard input and standard error where either is closed, so that no
/// file the run opens later lands on them: a closed input then reads as end of input, and a
/// closed error output swallows the fatal report instead of writing it into a table. Standard
/// output too where `including_output` is set; the converter leaves a closed one as it is, to
/// fail at the first console write.
void FillClosedStandardDescriptors(bool including_output = false);

}  // namespace tabulor::runtime
