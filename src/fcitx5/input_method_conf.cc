#include "fcitx5/input_method_conf.h"

#include "runtime/encoding.h"
#include "runtime/text_file.h"
#include "runtime/utf8.h"

namespace tabulor::fcitx5 {
namespace {

// The first character of UTF-8 text, the label fcitx5 shows for the input method.
std::string_view FirstCharacter(std::string_view text) {
  char32_t character = 0;
  std::size_t size = runtime::utf8::DecodeCharacter(text, character);
  return text.substr(0, size == 0 ? 1 : size);
}

// A value as fcitx5 reads it back: as it stands where it holds no backslash, LF or double quote
// and no space at either end, which fcitx5 would take as escapes, end the line at, unquote or
// trim; else in double quotes, with \\, \n and \" for those three, as fcitx5 writes values.
std::string ConfValue(std::string_view value) {
  auto is_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  if (value.find_first_of("\\\n\"") == std::string_view::npos &&
      (value.empty() || (!is_space(value.front()) && !is_space(value.back())))) {
    return std::string(value);
  }
  std::string quoted = "\"";
  for (char c : value) {
    if (c == '\n') {
      quoted += "\\n";
      continue;
    }
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

TInputMethod InputMethodFor(std::string_view description_name, std::string_view out_base,
                            char16_t wild_char) {
  TInputMethod method;
  std::size_t slash = out_base.rfind('/');
  method.table_base = out_base.substr(slash == std::string_view::npos ? 0 : slash + 1);
  method.name = description_name.empty() ? method.table_base : std::string(description_name);
  // A wildcard that is a line break or a space would not survive the file's "key=value" line.
  if (wild_char > u' ')
    method.matching_key = runtime::WideToUtf8(std::u16string_view(&wild_char, 1));
  return method;
}

std::string InputMethodConf(const TInputMethod& method) {
  std::string text = "[InputMethod]\n";
  text += "Name=" + ConfValue(method.name) + "\n";
  text += "Label=" + ConfValue(FirstCharacter(method.name)) + "\n";
  text += "LangCode=zh_CN\n";
  text += "Addon=table\n";
  text += "\n[Table]\n";
  text += "File=" + ConfValue("table/" + method.table_base + ".main.dict") + "\n";
  // The candidates stay in the order of the table, which puts frequent words first.
  text += "OrderPolicy=No\n";
  if (!method.matching_key.empty()) text += "MatchingKey=" + ConfValue(method.matching_key) + "\n";
  return text;
}

void WriteInputMethodConf(runtime::TextFile& file, const TInputMethod& method) {
  runtime::TextWrite(file, InputMethodConf(method));
}

}  // namespace tabulor::fcitx5
