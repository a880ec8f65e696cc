// What Rime's settings reader (yaml-cpp) keeps of the text of a schema's values.
#pragma once

#include <string>
#include <string_view>

#include "runtime/utf8.h"

namespace tabulor::ime::rime {

// Rime reads each noncharacter (runtime::utf8::IsNoncharacter) as U+FFFD, written as it is or
// escaped ("\uFFFE"), so that no value of its settings can hold one.
using runtime::utf8::IsNoncharacter;

/// Whether UTF-8 text holds a noncharacter.
bool HoldsNoncharacter(std::string_view utf8);

/// UTF-8 text with each noncharacter named in its place, as "U+FFFE", so that it shows what it
/// was; the rest as it is.
std::string NamedNoncharacters(std::string_view utf8);

}  // namespace tabulor::ime::rime
