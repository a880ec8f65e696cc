// The text of a .cin file: its head and its chardef lines.
#pragma once

#include <string>
#include <string_view>

#include "ime/cin/cin_plan.h"
#include "runtime/text_file.h"
#include "source/located_table.h"

namespace tabulor::cin {

/// hime-cin2gtab keeps 15 bytes of %ename; jscin uses it as the table's name in its storage,
/// and reads ":" and ";" in it as a list of names by language.
inline constexpr std::size_t kMaxEnameBytes = 15;
/// hime-cin2gtab keeps 17 bytes of %cname.
inline constexpr std::size_t kMaxCnameBytes = 17;

/// %ename from OutBase: its last part, its letters, digits, "-" and "_" (others dropped), at
/// most kMaxEnameBytes of them; "table" where none is left.
std::string CinEname(std::string_view out_base);

/// %cname from Name (UTF-8): without white space (jscin keeps one word, hime cuts at a tab) or
/// control characters, whole characters up to kMaxCnameBytes bytes; `ename` where none is left.
std::string CinCname(std::string_view name, std::string_view ename);

/// The lines before the chardef lines, from %gen_inp to "%chardef begin", in the order that
/// hime-cin2gtab requires.
std::string CinHead(std::string_view ename, std::string_view cname, const ime::cin::TCinPlan& plan);

/// Writes the file, UTF-8 with LF line ends and no byte-order mark: the head, one line
/// "code SPACE word" per planned entry, then "%chardef end".
void WriteCin(runtime::TextFile& file, std::string_view ename, std::string_view cname,
              const source::TEntryList& list, const ime::cin::TCinPlan& plan);

}  // namespace tabulor::cin
