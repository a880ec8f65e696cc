#include "source/description.h"

#include <string_view>

#include "runtime/encoding.h"
#include "source/source_file.h"
#include "source/whole_number.h"

namespace tabulor {

TMBInfo MBInfo;
TMBRule MBRule;

namespace {

std::uint8_t LowByte(std::u16string_view value) {
  return static_cast<std::uint8_t>(ParseWholeNumber(WideToNarrow(value)) & 0xFF);
}

// Stores the value of a known key; other keys change nothing.
void StoreValue(const std::string& key, std::u16string_view value) {
  if (key == "Name") {
    MBInfo.Name = WideToNarrow(value);
  } else if (key == "MaxCodes") {
    MBInfo.MaxCodes = LowByte(value);
  } else if (key == "MaxElement") {
    MBInfo.MaxElement = LowByte(value);
  } else if (key == "UsedCodes") {
    MBInfo.UsedCodes = WideToNarrow(value);
  } else if (key == "WildChar") {
    if (!value.empty()) MBInfo.WildChar = value[0];  // an empty value leaves the field alone
  } else if (key == "NumRules") {
    MBInfo.NumRules = LowByte(value);
  } else if (key == "ce2") {
    MBRule.ce2 = WideToNarrow(value);
  } else if (key == "ce3") {
    MBRule.ce3 = WideToNarrow(value);
  } else if (key == "ca4") {
    MBRule.ca4 = WideToNarrow(value);
  }
}

}  // namespace

void ParseDescription() {
  std::u16string line;
  for (;;) {
    if (!ReadSourceLine(line)) continue;  // the next read meets the end of the file
    std::u16string_view remaining = line;
    if (line.empty() || line[0] != u'[') {
      auto equals = line.find(u'=');
      std::u16string_view key;
      if (equals != std::u16string::npos) {
        key = std::u16string_view(line).substr(0, equals);
        remaining = std::u16string_view(line).substr(equals + 1);
      }
      if (!key.empty()) StoreValue(WideToNarrow(key), remaining);
    }
    if (remaining == u"[Text]") return;
  }
}

}  // namespace tabulor
