/*
 * Reads the key and value lines at the head of the source table, up to and including "[Text]", so
 * that SourceFile then stands at the entry lines. Each line is split into two views, its key is
 * narrowed and its value stored by a chain of comparisons; the observer sees the line last. The
 * overload without parameters fills the globals MBInfo and MBRule.
 */
#include "source/description.h"

#include <string>

#include "runtime/encoding.h"
#include "runtime/failure.h"
#include "runtime/whole_number.h"
#include "source/source_file.h"

namespace tabulor::source {

TMBInfo MBInfo;
TMBRule MBRule;

namespace {

// Keeps the low eight bits of the number, so 300 is stored as 44 and 256 as 0.
std::uint8_t LowByte(std::u16string_view value) {
  return static_cast<std::uint8_t>(runtime::ParseWholeNumber(runtime::WideToNarrow(value)) & 0xFF);
}

}  // namespace

TDescriptionLine SplitDescriptionLine(std::u16string_view line) {
  // This test comes before the search for "=", so "[a=b]" stays whole as the value, the field that
  // EndsDescription compares.
  if (!line.empty() && line[0] == u'[') return {{}, line};
  auto equals = line.find(u'=');
  if (equals == std::u16string_view::npos) return {{}, line};
  // Only the first "=" splits: "Name=a=b" gives the key "Name" and the value "a=b".
  return {line.substr(0, equals), line.substr(equals + 1)};
}

bool StoreDescriptionValue(std::string_view key, std::u16string_view value, TMBInfo& info,
                           TMBRule& rule) {
  if (key == "Name") {
    info.Name = runtime::WideToNarrow(value);
  } else if (key == "MaxCodes") {
    info.MaxCodes = LowByte(value);
  } else if (key == "MaxElement") {
    info.MaxElement = LowByte(value);
  } else if (key == "UsedCodes") {
    info.UsedCodes = runtime::WideToNarrow(value);
  } else if (key == "WildChar") {
    if (!value.empty()) info.WildChar = value[0];  // an empty value leaves the field alone
  } else if (key == "NumRules") {
    info.NumRules = LowByte(value);
  } else if (key == "ce2") {
    rule.ce2 = runtime::WideToNarrow(value);
  } else if (key == "ce3") {
    rule.ce3 = runtime::WideToNarrow(value);
  } else if (key == "ca4") {
    rule.ca4 = runtime::WideToNarrow(value);
  } else {
    return false;
  }
  return true;
}

void ParseDescription() { ParseDescription(MBInfo, MBRule, nullptr); }

void ParseDescription(TMBInfo& info, TMBRule& rule, TSourceObserver* observer) {
  std::u16string_view line;
  std::u16string storage;
  for (;;) {
    if (!ReadSourceLine(line, storage)) {  // the next read meets the end of the file
      if (observer != nullptr) observer->UnitWithoutLine();
      continue;
    }
    TDescriptionLine split = SplitDescriptionLine(line);
    TSourceLine seen{SourceFile.Lines(), line, SourceFile.LastLineEnd()};
    std::string key;
    if (!split.key.empty()) {
      key = runtime::WideToNarrow(split.key);
      try {
        // An empty key tells the observer that nothing was kept from this line.
        if (!StoreDescriptionValue(key, split.value, info, rule)) key.clear();
      } catch (const runtime::Failure& failure) {
        if (observer == nullptr || !observer->GoesOnAfter(failure, seen)) throw;
        key.clear();
      }
    }
    if (observer != nullptr) observer->DescriptionLine(seen, key);
    // Tested after the observer call, so the "[Text]" line is shown as well.
    if (EndsDescription(split)) return;
  }
}

}  // namespace tabulor::source
