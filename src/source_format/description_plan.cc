#include "source_format/description_plan.h"

#include <optional>

#include "runtime/encoding.h"
#include "source/source_file.h"

namespace tabulor::source_format {
namespace {

constexpr std::u16string_view kTextLine = u"[Text]";

std::u16string Number(std::uint8_t value) {
  std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// The value of `key` as a line holds it; nullopt where the table leaves it at the reader's start
// value (empty, 0).
std::optional<std::u16string> ValueOf(std::string_view key, const source::TMBInfo& info,
                                      const source::TMBRule& rule) {
  auto text = [](const std::string& value) -> std::optional<std::u16string> {
    if (value.empty()) return std::nullopt;
    return runtime::NarrowToWide(value);
  };
  auto number = [](std::uint8_t value) -> std::optional<std::u16string> {
    if (value == 0) return std::nullopt;
    return Number(value);
  };
  if (key == "Name") return text(info.Name);
  if (key == "MaxCodes") return number(info.MaxCodes);
  if (key == "MaxElement") return number(info.MaxElement);
  if (key == "UsedCodes") return text(info.UsedCodes);
  if (key == "NumRules") return number(info.NumRules);
  if (key == "ce2") return text(rule.ce2);
  if (key == "ce3") return text(rule.ce3);
  if (key == "ca4") return text(rule.ca4);
  // WildChar: its one unit, unconverted, as the reader keeps it.
  if (info.WildChar == 0) return std::nullopt;
  return std::u16string(1, info.WildChar);
}

// The start value as a line gives it back: a number must be written, an empty text need not.
std::u16string StartValue(std::string_view key) {
  bool is_number = key == "MaxCodes" || key == "MaxElement" || key == "NumRules";
  return is_number ? u"0" : u"";
}

}  // namespace

TDescriptionPlan PlanDescription(const source::TLocatedTable& table) {
  TDescriptionPlan plan;
  std::optional<std::u16string> last;  // the line whose value is "[Text]", written last
  for (std::string_view key : source::kDescriptionKeys) {
    std::size_t line = table.LineOfKey(key);
    std::optional<std::u16string> value = ValueOf(key, table.info, table.rule);
    if (!value && line == 0) continue;
    std::u16string text =
        std::u16string(key.begin(), key.end()) + u"=" + value.value_or(StartValue(key));
    if (value && value->find(source::kCarriageReturn) != std::u16string::npos) {
      plan.notes.push_back({key, line, "its value holds a CR, which would end the line"});
    } else if (value == kTextLine) {
      if (last) {
        plan.notes.push_back({key, line,
                              "its value is \"[Text]\", which ends the section, and another "
                              "value of \"[Text]\" ends it already"});
      } else {
        last = std::move(text);
      }
    } else {
      plan.lines.push_back(std::move(text));
    }
  }
  if (last) {
    plan.lines.push_back(std::move(*last));
    plan.ends_section = true;
  }
  return plan;
}

}  // namespace tabulor::source_format
