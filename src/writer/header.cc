/*
 * Builds what stands before the body of the SCIM table: header.txt, the key prompts and the lines
 * that close the definition. BuildHeader drives it; PromptEntries picks positions and
 * BuildCharPrompts writes their lines. Both need a sorted list, since runs are found by comparing
 * neighbours.
 */
#include "writer/header.h"

#include "order/sort_entries.h"
#include "runtime/companion_files.h"
#include "runtime/encoding.h"
#include "runtime/short_text.h"
#include "writer/header_reader.h"

namespace tabulor::writer {

std::u16string ReadHeaderFile(const std::string& file_name) {
  THeaderReader reader(file_name);
  std::u16string text = reader.ReadText();
  reader.Close();
  return text;
}

std::vector<std::size_t> PromptEntries(const source::TEntryList& list) {
  list.At(0);  // an empty list has no first entry
  std::vector<std::size_t> positions;
  bool have_key = false;
  char key = 0;
  // For codes a, a, ab, b, cd, d the result is positions 0 and 3: ab is passed over because its
  // key is the current one, and cd ends the search, so d is not reached.
  for (std::size_t i = 0; i < list.Count(); ++i) {
    std::string_view code = list.Code(list.Listed(i));
    if (code.empty()) continue;  // an empty key sequence has no key to prompt for
    if (code.size() > 1) {
      if (have_key && code[0] == key) continue;
      break;
    }
    if (!have_key || code[0] != key) positions.push_back(i);
    key = code[0];
    have_key = true;
  }
  return positions;
}

source::TEntryList SortedOneKeyEntries(const source::TEntryList& list,
                                       const std::vector<std::uint32_t>& numbers) {
  source::TEntryList one_key;
  for (std::uint32_t number : numbers) {
    // `Added` takes a number in the order of addition, unlike `Listed`, which takes a sorted
    // position.
    const source::TCChar& entry = *list.Added(number);
    std::string_view code = list.Code(entry);
    if (code.size() != 1) continue;
    source::TCChar& copy = one_key.Append();
    // Word and code are stored anew, because an entry refers to the word table and text storage of
    // its own list.
    copy.Chars = {one_key.Words().Intern(list.Word(entry))};
    copy.CharCount = entry.CharCount;
    copy.Code = runtime::ShortNarrowText::Store(code, one_key.Texts());
    copy.Freq = entry.Freq;
  }
  // The result may be empty; PromptEntries fails on such a list, so callers must test for it.
  if (one_key.Count() != 0) order::SortEntries(one_key);
  return one_key;
}

std::u16string BuildCharPrompts(const source::TEntryList& list) {
  std::u16string prompts;
  for (std::size_t position : PromptEntries(list)) {
    const source::TCChar& entry = list.Listed(position);
    prompts += runtime::NarrowToWide(list.Code(entry));
    prompts += u' ';
    prompts += list.Word(entry);
    prompts += u'\n';
  }
  return prompts;
}

std::u16string BuildHeader(const source::TEntryList& list) {
  // WriteTable builds the header before it creates its output, so a failure to read header.txt
  // comes first.
  std::u16string header = ReadHeaderFile(runtime::kHeaderFileName);
  header += BuildCharPrompts(list);
  header +=
      u"END_CHAR_PROMPTS_DEFINITION\n"
      u"END_DEFINITION\n"
      u"\n"
      u"### Begin Table data.\n"
      u"BEGIN_TABLE\n";
  return header;
}

}  // namespace tabulor::writer
