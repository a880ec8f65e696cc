// Words as libime reads them back: the spaces it trims.
#pragma once

#include <string>
#include <string_view>

namespace tabulor::ime::libime {

/// A word without the spaces and control characters around it that libime drops when it reads
/// a line: " \t\n\v\f\r".
std::u16string_view TrimLineSpace(std::u16string_view word);
/// The same for UTF-8 text.
std::string_view TrimLineSpace(std::string_view word);

}  // namespace tabulor::ime::libime
