#pragma once

#include <cstddef>

namespace tabulor::rime {

/// The source lines of the description values that warnings name; 0 where a value was not
/// given.
struct TValueLines {
  std::size_t ce2 = 0;
  std::size_t ce3 = 0;
  std::size_t ca4 = 0;
  std::size_t wild_char = 0;
  std::size_t name = 0;
};

}  // namespace tabulor::rime
