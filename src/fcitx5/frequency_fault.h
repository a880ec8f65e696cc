#pragma once

#include <cstddef>

namespace tabulor::fcitx5 {

/// The line of pv.txt, from 1, whose number LoadFrequencyList could not read: the first line
/// before "END" whose number text is no whole number. 0 when every line reads.
std::size_t FrequencyFaultLine();

}  // namespace tabulor::fcitx5
