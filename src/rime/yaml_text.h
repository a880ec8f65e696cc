// Text as YAML that reads back as itself.
#pragma once

#include <string>
#include <string_view>

namespace tabulor::rime {

/// UTF-8 text as a YAML scalar in double quotes, which reads back as the same text whatever it
/// holds: quotes and backslashes are escaped, and so are control characters and the characters
/// YAML reads as line breaks or a byte-order mark.
std::string YamlQuoted(std::string_view utf8);

}  // namespace tabulor::rime
