// Where users reach the people who maintain tabulor; shown in the banner.
#pragma once

namespace tabulor::main::maintainers {

inline constexpr const char* kWebAddress = "https://tabulor.example.org/";
inline constexpr const char* kContactAddress = "maintainers@tabulor.example.org";

}  // namespace tabulor::main::maintainers
