#include "fcitx5/table_text.h"

#include "fcitx5/text_forms.h"
#include "runtime/encoding.h"
#include "runtime/prefetch.h"
#include "runtime/text_file.h"

namespace tabulor::fcitx5 {

std::string TableHead(const TTablePlan& plan) {
  std::string head = "KeyCode=" + plan.keys.Text() + "\n";
  // Length comes before the rules, which libime checks against it.
  head += "Length=" + std::to_string(plan.max_length) + "\n";
  if (plan.prompt_mark != 0 && !plan.prompts.empty()) {
    head += "Prompt=";
    head += plan.prompt_mark;
    head += "\n";
  }
  if (!plan.rules.empty()) {
    head += "[Rule]\n";
    for (const TPhraseRule& rule : plan.rules) head += rule.name + "=" + rule.items + "\n";
  }
  return head;
}

void WriteTableText(const std::string& path, const TEntryList& list, const TTablePlan& plan) {
  TextFile file;
  TextCreate(file, path);
  std::string text = TableHead(plan);
  text += "[Data]\n";
  for (const TCharPrompt& prompt : plan.prompts) {
    text += plan.prompt_mark;
    text += prompt.key + " " + prompt.word + "\n";
  }
  constexpr std::size_t kChunk = 256 * 1024;
  text.reserve(kChunk + 4096);
  // Where narrow text is UTF-8, codes and words are written as they were converted when read.
  bool narrow_is_utf8 = encoding::NarrowIsUtf8();
  std::string scratch;
  const std::vector<std::uint32_t>& data = plan.data;
  const TWordTable& words = list.Words();
  // The entries and their words lie anywhere in memory: they are asked for some lines ahead,
  // the entry first, then its word.
  constexpr std::size_t kEntryAhead = 16;
  constexpr std::size_t kWordAhead = 8;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i + kEntryAhead < data.size()) PrefetchMemory(list.Record(data[i + kEntryAhead]));
    if (i + kWordAhead < data.size()) {
      words.PrefetchRecord(list.Record(data[i + kWordAhead])->Chars.index);
    }
    const TCChar& entry = *list.Record(data[i]);
    bool trim = plan.word_facts.NeedsTrim(entry.Chars.index);
    if (narrow_is_utf8) {
      text += list.Code(entry);
      text += ' ';
      std::string_view word = list.NarrowWord(entry);
      text += trim ? TrimLineSpace(word) : word;
    } else {
      text += NarrowAsUtf8(list.Code(entry), scratch);
      text += ' ';
      AppendWideToUtf8(TrimLineSpace(list.Word(entry)), text);
    }
    text += '\n';
    if (text.size() >= kChunk) {
      TextWrite(file, text);
      text.clear();
    }
  }
  TextWrite(file, text);
  TextClose(file);
}

}  // namespace tabulor::fcitx5
