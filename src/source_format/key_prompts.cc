#include "source_format/key_prompts.h"

#include <algorithm>

#include "writer/header.h"

namespace tabulor::source_format {
namespace {

// tabulor's prompt lines for the entries, each without its LF: those of the one-key entries
// alone, which its order puts before every longer code.
std::vector<std::u16string> MadePrompts(const source::TEntryList& list,
                                        const std::vector<std::uint32_t>& entries) {
  source::TEntryList one_key = writer::SortedOneKeyEntries(list, entries);
  std::vector<std::u16string> lines;
  if (one_key.Count() == 0) return lines;
  std::u16string text = writer::BuildCharPrompts(one_key);
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find(u'\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::optional<TPromptChange> FirstPromptChange(const source::TLocatedTable& table,
                                               const std::vector<std::uint32_t>& entries) {
  if (table.scim_header.empty()) return std::nullopt;
  const std::vector<source::TScimHeaderLine>& given = table.scim_prompts;
  std::vector<std::u16string> made = MadePrompts(table.entries, entries);
  std::size_t count = std::max(given.size(), made.size());
  for (std::size_t i = 0; i < count; ++i) {
    std::u16string given_line = i < given.size() ? given[i].text : u"";
    std::u16string made_line = i < made.size() ? made[i] : u"";
    if (given_line == made_line) continue;
    // A line tabulor adds is named at the header's last line, where the prompts begin.
    std::uint64_t line = i < given.size() ? given[i].line : table.scim_header.back().line;
    return TPromptChange{line, given_line, made_line};
  }
  return std::nullopt;
}

}  // namespace tabulor::source_format
