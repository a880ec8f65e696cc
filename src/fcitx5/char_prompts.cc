#include "fcitx5/char_prompts.h"

#include <algorithm>
#include <utility>

#include "ime/libime/text_forms.h"
#include "runtime/encoding.h"
#include "writer/header.h"

namespace tabulor::fcitx5 {
namespace {

// The entries written whose code is one byte, by code and word: the only ones the prompts are
// taken from, so that an entry left out neither labels a key nor parts a key's entries. The SCIM
// order holds a key in upper and in lower case equal, and what it makes of them then depends on
// the order it is given, which a table read back from the file has otherwise.
std::vector<std::uint32_t> OneKeyEntriesWritten(const source::TEntryList& list,
                                                const std::vector<std::uint32_t>& written) {
  // The one-key entries are found in table order, where the entries lie one after the other in
  // memory; then those written among them, from a mark each.
  std::vector<bool> one_key_entry(list.Count(), false);
  for (std::size_t number = 0; number < list.Count(); ++number) {
    if (list.Code(*list.Added(number)).size() == 1) one_key_entry[number] = true;
  }
  std::vector<std::uint32_t> entries;
  for (std::uint32_t number : written) {
    if (one_key_entry[number]) entries.push_back(number);
  }
  std::sort(entries.begin(), entries.end(), [&list](std::uint32_t a, std::uint32_t b) {
    const source::TCChar& first = *list.Added(a);
    const source::TCChar& second = *list.Added(b);
    return std::pair(list.Code(first), list.Word(first)) <
           std::pair(list.Code(second), list.Word(second));
  });
  return entries;
}

}  // namespace

std::vector<TCharPrompt> CharPrompts(const source::TEntryList& list,
                                     const std::vector<std::uint32_t>& written,
                                     const ime::libime::TKeySet& keys) {
  source::TEntryList one_key =
      writer::SortedOneKeyEntries(list, OneKeyEntriesWritten(list, written));
  std::vector<TCharPrompt> prompts;
  if (one_key.Count() == 0) return prompts;
  // The entries of the SCIM header's prompt lines, "key word" each.
  for (std::size_t position : writer::PromptEntries(one_key)) {
    const source::TCChar& entry = one_key.Listed(position);
    std::string scratch;
    TCharPrompt prompt{std::string(runtime::NarrowAsUtf8(one_key.Code(entry), scratch)),
                       runtime::WideToUtf8(ime::libime::TrimLineSpace(one_key.Word(entry)))};
    // A word with a line break inside would end its line early; libime cuts one at a NUL.
    if (prompt.word.empty() ||
        prompt.word.find_first_of(std::string_view("\n\0", 2)) != std::string::npos) {
      continue;
    }
    if (!keys.Holds(prompt.key)) continue;
    // One prompt a key: the SCIM order holds a key in upper and in lower case equal, and a
    // key's entries may come apart; the first of them is its prompt.
    bool repeated = std::any_of(prompts.begin(), prompts.end(), [&](const TCharPrompt& earlier) {
      return earlier.key == prompt.key;
    });
    if (!repeated) prompts.push_back(std::move(prompt));
  }
  // In the order of their keys: the SCIM order holds a key in upper and in lower case equal and
  // leaves them as the table has them, which a table read back from the file does otherwise.
  std::stable_sort(prompts.begin(), prompts.end(),
                   [](const TCharPrompt& a, const TCharPrompt& b) { return a.key < b.key; });
  return prompts;
}

}  // namespace tabulor::fcitx5
