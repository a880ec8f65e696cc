#include "fcitx5/table_text.h"

#include <cstring>
#include <vector>

#include "ime/libime/text_forms.h"
#include "runtime/encoding.h"
#include "runtime/line_buffer.h"
#include "runtime/prefetch.h"
#include "runtime/text_file.h"

namespace tabulor::fcitx5 {

// The data lines are gathered in blocks of this size.
constexpr std::size_t kBlockSize = 256 * 1024;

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
    for (const ime::libime::TPhraseRule& rule : plan.rules)
      head += rule.name + "=" + rule.items + "\n";
  }
  return head;
}

void WriteTableText(runtime::TextFile& file, const source::TEntryList& list,
                    const TTablePlan& plan) {
  std::string text = TableHead(plan);
  text += "[Data]\n";
  for (const TCharPrompt& prompt : plan.prompts) {
    text += plan.prompt_mark;
    text += prompt.key + " " + prompt.word + "\n";
  }
  runtime::TextWrite(file, text);
  runtime::TLineBuffer block(file, kBlockSize);
  // Where narrow text is UTF-8, codes and words are written as they were converted when read.
  bool narrow_is_utf8 = runtime::encoding::NarrowIsUtf8();
  std::string code_scratch;
  std::string word_scratch;
  const std::vector<std::uint32_t>& data = plan.data;
  const source::TWordTable& words = list.Words();
  // The entries and their words lie anywhere in memory: they are asked for some lines ahead,
  // the entry first, then its word's record, then the word's text.
  constexpr std::size_t kEntryAhead = 24;
  constexpr std::size_t kWordAhead = 16;
  constexpr std::size_t kTextAhead = 8;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i + kEntryAhead < data.size()) runtime::PrefetchMemory(list.Added(data[i + kEntryAhead]));
    if (i + kWordAhead < data.size()) {
      words.PrefetchRecord(list.Added(data[i + kWordAhead])->Chars.index);
    }
    if (i + kTextAhead < data.size()) {
      words.PrefetchText(list.Added(data[i + kTextAhead])->Chars.index, narrow_is_utf8);
    }
    const source::TCChar& entry = *list.Added(data[i]);
    if (narrow_is_utf8) {
      std::string_view word = list.NarrowWord(entry);
      if (plan.word_facts.NeedsTrim(entry.Chars.index)) word = ime::libime::TrimLineSpace(word);
      block.PutLine(' ', {list.Code(entry), word});
    } else {
      word_scratch.clear();
      runtime::AppendWideToUtf8(ime::libime::TrimLineSpace(list.Word(entry)), word_scratch);
      block.PutLine(' ', {runtime::NarrowAsUtf8(list.Code(entry), code_scratch), word_scratch});
    }
  }
  block.Flush();
}

}  // namespace tabulor::fcitx5
