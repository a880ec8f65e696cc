#pragma once

#include <string>
#include <string_view>

namespace tabulor::check {

/// Text between single quotes, as messages show what a file holds.
std::string Quoted(std::string_view text);
/// Wide text between single quotes, in UTF-8.
std::string Quoted(std::u16string_view text);

}  // namespace tabulor::check
