// fcitx5's input-method file for a table.
#pragma once

#include <string>
#include <string_view>

#include "runtime/text_file.h"

namespace tabulor::fcitx5 {

/// What fcitx5's input-method file names.
struct TInputMethod {
  std::string name;          ///< UTF-8; shown in fcitx5's list of input methods
  std::string table_base;    ///< the dictionary is table/<table_base>.main.dict
  std::string matching_key;  ///< the wildcard, UTF-8; "" for none
};

/// The input method of a table: named by `description_name` (UTF-8), or by the file's base
/// name where that is empty; the dictionary named after the last part of `out_base`.
TInputMethod InputMethodFor(std::string_view description_name, std::string_view out_base,
                            char16_t wild_char);

/// The text of the input-method file: the table engine, the dictionary, the table's own order
/// of candidates, the wildcard.
std::string InputMethodConf(const TInputMethod& method);

/// Writes the input-method file to `file`.
void WriteInputMethodConf(runtime::TextFile& file, const TInputMethod& method);

}  // namespace tabulor::fcitx5
