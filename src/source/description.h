// The description section of the source table and its values.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "source/source_observer.h"

namespace tabulor::source {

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

/// One line of the description section as the reader splits it.
struct TDescriptionLine {
  std::u16string_view key;    ///< the text before the first "="; empty where none is read
  std::u16string_view value;  ///< the text after that "=", or the whole line
};

/// Splits a description line. A line that begins with "[" names no key.
TDescriptionLine SplitDescriptionLine(std::u16string_view line);
/// True for the line that ends the description section: its value is "[Text]".
inline bool EndsDescription(const TDescriptionLine& line) { return line.value == u"[Text]"; }
/// The keys whose values StoreDescriptionValue keeps, spelt as the line must spell them.
inline constexpr std::array<std::string_view, 9> kDescriptionKeys = {
    "Name", "MaxCodes", "MaxElement", "UsedCodes", "WildChar", "NumRules", "ce2", "ce3", "ca4"};
/// Keeps the value of a known key (its name in the locale's character set) in `info` or
/// `rule` and returns true; other keys change nothing. A number that cannot be read is the
/// number-conversion failure.
bool StoreDescriptionValue(std::string_view key, std::u16string_view value, TMBInfo& info,
                           TMBRule& rule);

/// Reads the description lines of SourceFile up to and including the "[Text]" line, keeping the
/// values of the known keys in MBInfo and MBRule.
void ParseDescription();
/// The same into `info` and `rule`, each line shown to `observer` (where there is one) once
/// it is handled.
void ParseDescription(TMBInfo& info, TMBRule& rule, TSourceObserver* observer);

}  // namespace tabulor::source
