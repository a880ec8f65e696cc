/*
 * Converts an entry's code and word to UTF-8, joins them with a space, then quotes the joined text
 * as one piece.
 */
#include "source/quoted_entry.h"

#include "runtime/encoding.h"
#include "runtime/quoted_text.h"

namespace tabulor::source {

std::string QuotedEntry(const TEntryList& list, std::uint32_t number) {
  const TCChar& entry = *list.Added(number);
  std::string shown;
  runtime::AppendNarrowToUtf8(list.Code(entry), shown);
  shown += ' ';
  runtime::AppendNarrowToUtf8(list.NarrowWord(entry), shown);
  return runtime::Quoted(shown);
}

}  // namespace tabulor::source
