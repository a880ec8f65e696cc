#pragma once

#include <cstdint>
#include <string>

namespace tabulor {

/// Values of the source table's description section.
struct TMBInfo {
  std::string Name;
  std::uint8_t MaxCodes = 0;
  std::uint8_t MaxElement = 0;
  std::string UsedCodes;
  char16_t WildChar = 0;
  std::uint8_t NumRules = 0;
};

/// The rule values of the description section.
struct TMBRule {
  std::string ce2;
  std::string ce3;
  std::string ca4;
};

extern TMBInfo MBInfo;
extern TMBRule MBRule;

/// Reads the description lines of SourceFile up to and including the "[Text]" line, keeping the
/// values of the known keys in MBInfo and MBRule.
void ParseDescription();

}  // namespace tabulor
