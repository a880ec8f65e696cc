#include "writer/header.h"

#include "runtime/encoding.h"
#include "runtime/text_file.h"

namespace tabulor::writer {

std::u16string ReadHeaderFile(const std::string& file_name) {
  runtime::TextFile file;
  runtime::TextOpenRead(file, file_name);
  std::u16string text;
  std::string storage;
  while (!runtime::TextAtEnd(file)) {
    text += runtime::NarrowToWide(runtime::TextNextLine(file, storage));
    text += u'\n';
  }
  runtime::TextClose(file);
  return text;
}

std::u16string BuildCharPrompts(const source::TEntryList& list) {
  list.At(0);  // an empty list has no first entry
  std::u16string prompts;
  bool have_key = false;
  char key = 0;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const source::TCChar* entry = &list[i];
    std::string_view code = list.Code(*entry);
    if (code.empty()) continue;  // an empty key sequence has no key to prompt for
    if (code.size() > 1) {
      if (have_key && code[0] == key) continue;
      break;
    }
    if (!have_key || code[0] != key) {
      prompts += runtime::NarrowToWide(code);
      prompts += u' ';
      prompts += list.Word(*entry);
      prompts += u'\n';
    }
    key = code[0];
    have_key = true;
  }
  return prompts;
}

std::u16string BuildHeader(const source::TEntryList& list) {
  std::u16string header = ReadHeaderFile("header.txt");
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
