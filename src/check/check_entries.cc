#include "check/check_entries.h"

#include <algorithm>
#include <functional>

#include "check/columns.h"
#include "check/reorder_notes.h"
#include "order/sort_entries.h"
#include "runtime/ascii.h"
#include "runtime/encoding.h"
#include "runtime/failure.h"
#include "runtime/quoted_text.h"
#include "runtime/utf16.h"
#include "source/entry_line.h"
#include "source/source_file.h"
#include "writer/header.h"

namespace tabulor::check {
namespace {

// The coverage report gets this many absent words by name; further ones are in its count alone.
constexpr std::size_t kAbsentWordsNamed = 5;

// A character that would begin a key if it were a lower-case letter: an upper-case letter, a
// digit or punctuation.
constexpr bool LooksLikeKey(char16_t unit) { return unit > 0x20 && unit < 0x7F; }

constexpr char16_t kNoBreakSpace = 0xA0;

// Where a key-like character follows a character of another script or a space inside a word
// or a line: what a table maker meant as a key, which the converter joins to the word. A
// no-break space is what keeps the parts of a phrase such as "WINDOWS 95" together, so what
// follows it belongs to the word.
std::size_t JoinedKeyAt(std::u16string_view text) {
  // Starting at 1 guarantees a character before the one looked at, and leaves 0 free to mean that
  // nothing was found.
  for (std::size_t i = 1; i < text.size(); ++i) {
    char16_t before = text[i - 1];
    // The no-break space is itself above 0x80, so without its own test it would pass for a
    // character of another script. With a CJK character followed by "A" the result is 1; with "AB"
    // the B follows plain ASCII and the result is 0.
    if (LooksLikeKey(text[i]) && (before >= 0x80 || before == u' ') && before != kNoBreakSpace)
      return i;
  }
  return 0;
}

// Whether the locale's character set holds the text: converted there and back it is the same.
bool LocaleHolds(std::u16string_view text) {
  // In a UTF-8 locale the answer is yes even for half of a surrogate pair, which has a finding of
  // its own.
  if (runtime::encoding::NarrowIsUtf8() || runtime::IsAscii(text)) return true;
  return runtime::NarrowToWide(runtime::WideToNarrow(text)) == text;
}

}  // namespace

TEntryCheck::TEntryCheck(TReporter& reporter, const std::string& path,
                         const ime::scim::TKeyRules& rules, const TFrequencyCheck& frequencies,
                         TSummary& summary)
    : reporter_(reporter),
      path_(path),
      rules_(rules),
      frequencies_(frequencies),
      summary_(summary),
      narrow_is_utf8_(runtime::encoding::NarrowIsUtf8()),
      ascii_in_process_(runtime::encoding::AsciiConvertsInProcess()),
      rime_(reporter, path) {}

TEntryCheck::TWordCheck TEntryCheck::FactsOf(std::u16string_view word,
                                             std::size_t utf8_size) const {
  TWordCheck facts;
  // A word of characters beyond ASCII outside the surrogates, nearly every one, holds no blank,
  // no line break, no lone surrogate and no key-like character.
  bool beyond_ascii = std::all_of(word.begin(), word.end(), [](char16_t unit) {
    return unit >= 0x80 && !runtime::utf16::IsSurrogate(unit);
  });
  if (!beyond_ascii) {
    facts.blank = word.find_first_of(u" \t") != std::u16string_view::npos;
    facts.lone_surrogate = runtime::utf16::HasLoneSurrogate(word);
    facts.breaks_rime_line = ime::rime::RimeWordBreaksLine(word);
    facts.joined_at = static_cast<std::uint32_t>(JoinedKeyAt(word));
  }
  facts.unmappable = !narrow_is_utf8_ && !LocaleHolds(word);
  facts.utf8_size = static_cast<std::uint32_t>(utf8_size);
  return facts;
}

void TEntryCheck::Describe(const source::TMBInfo& info, const source::TMBRule& rule) {
  table_.info = info;
  table_.rule = rule;
  rime_.SetMaxCodes(info.MaxCodes);
  // An entry line takes, as a rule, six units or more, a word of a character or two, a key and
  // its line end: room for as many lines as the rest of the file holds so is made at once, in
  // address space only, about the file's size, of which only the notes made take memory.
  const source::TSourceFile& file = source::SourceFile;
  std::uint64_t units = file.Size() > file.Position() ? file.Size() - file.Position() : 0;
  repeats_.Reserve(static_cast<std::size_t>(units / 6));
}

void TEntryCheck::CheckLine(std::u16string_view line, std::size_t number, std::size_t first_entry,
                            std::size_t entry_count) {
  line_number_ = number;
  line_ = line;
  table_.entry_lines.Add(number, entry_count);
  repeats_.Add(line, static_cast<std::uint32_t>(number));
  if (entry_count == 0) {
    ReportNoEntry(line);
    return;
  }
  // The entries are the line's keys in order, as the reader split them.
  std::size_t word_end = source::EntryWordEnd(line);
  std::u16string_view word = line.substr(0, word_end);
  std::uint32_t index = list_.Added(first_entry)->Chars.index;
  if (index == words_checked_) ++words_checked_;
  // The word in UTF-8, which is also how a UTF-8 locale holds it: made again from the line, in
  // the cache, rather than read from the word table, which lies anywhere in memory.
  word_utf8_.clear();
  runtime::AppendWideToUtf8(word, word_utf8_);
  const std::string& word_utf8 = word_utf8_;
  TWordCheck facts = FactsOf(word, word_utf8.size());
  CheckWord(facts, word);
  std::u16string_view keys = line.substr(word_end);
  auto entry = static_cast<std::uint32_t>(first_entry);
  TWideColumns columns(line);
  keys_on_line_.clear();
  if (!many_keys_on_line_.empty()) many_keys_on_line_.clear();
  source::ForEachKey(keys, [&](std::u16string_view text, bool) {
    std::size_t at = word_end + static_cast<std::size_t>(text.data() - keys.data());
    TKey key{text, list_.Code(*list_.Added(entry)), {}, columns.At(at), entry};
    ++entry;
    key.utf8 = key.code;
    if (!narrow_is_utf8_ && !runtime::IsAscii(text)) {
      code_utf8_.clear();
      runtime::AppendNarrowToUtf8(key.code, code_utf8_);
      key.utf8 = code_utf8_;
    }
    CheckKey(key, word_utf8, word);
    rime_.Check({key.text, key.utf8, key.column, key.entry}, word, facts.breaks_rime_line,
                line_number_);
    // A key can be given again only on a line of several.
    if (entry_count > 1 && KeySeenOnLine(text)) ReportRepeatedKey(text, key.column);
  });
}

bool TEntryCheck::KeySeenOnLine(std::u16string_view key) {
  // Most lines give a few keys, which a look at each finds soonest; a line of many keys, which
  // may be hostile, has them in a set too, so that it takes time in proportion to its length.
  constexpr std::size_t kFew = 16;
  // The first 16 different keys are compared one by one and kept in the list; a repeated key is
  // not added, so it does not bring the limit nearer.
  if (keys_on_line_.size() < kFew) {
    if (std::find(keys_on_line_.begin(), keys_on_line_.end(), key) != keys_on_line_.end()) {
      return true;
    }
    keys_on_line_.push_back(key);
    return false;
  }
  // An empty set means that the line has just outgrown the list, so the 16 keys are copied into it
  // once. The current key is inserted below, after them.
  if (many_keys_on_line_.empty())
    many_keys_on_line_.insert(keys_on_line_.begin(), keys_on_line_.end());
  // One insertion both looks the key up and keeps it: `second` is false when the key was there
  // already.
  return !many_keys_on_line_.insert(key).second;
}

void TEntryCheck::ReportRepeatedKey(std::u16string_view key, std::size_t column) {
  reporter_.Add(runtime::Severity::kNote, "entry-repeated-key", path_, line_number_, column, [&] {
    return "the key " + runtime::Quoted(key) +
           " is given again on this line: the converter writes its entry twice (fcitx5 keeps "
           "one); remove the second";
  });
}

void TEntryCheck::ReportNoEntry(std::u16string_view line) {
  ++summary_.lines_without_entries;
  if (line.empty()) {
    reporter_.Add(runtime::Severity::kNote, "entry-empty-line", path_, line_number_, 1, [] {
      return std::string("an empty line gives no entry, and loses none; remove it");
    });
    return;
  }
  std::size_t joined = JoinedKeyAt(line);
  Warn(joined > 0 ? "entry-key-joins-word" : "entry-no-entry", WideColumn(line, joined), [&] {
    if (joined > 0) {
      return runtime::Quoted(line.substr(joined, 1)) +
             " does not begin a key, because keys begin with a "
             "lower-case letter (a to z), so this line gives no entry";
    }
    return runtime::Quoted(line) +
           " gives no entry: no lower-case letter (a to z) follows its first "
           "character to begin a key";
  });
}

void TEntryCheck::CheckWord(const TWordCheck& facts, std::u16string_view word) {
  if (facts.joined_at > 0) {
    Warn("entry-key-joins-word", WideColumn(word, facts.joined_at), [&] {
      return runtime::Quoted(word.substr(facts.joined_at, 1)) + " is read as part of the word " +
             runtime::Quoted(word) + ", not as a key: keys begin with a lower-case letter (a to z)";
    });
  }
  if (facts.blank) {
    Warn("word-space", WideColumn(word, word.find_first_of(u" \t")), [&] {
      return "the word " + runtime::Quoted(word) +
             " holds a space or tab: SCIM cuts the word there and "
             "reads the rest as its frequency; IBus drops an entry whose word holds a tab";
    });
  }
  if (facts.utf8_size > ime::scim::kScimMaxWordBytes) {
    Warn("word-too-long", 1, [&] {
      return "the word takes " + std::to_string(facts.utf8_size) +
             " bytes in UTF-8: SCIM cuts it to 255 bytes";
    });
  }
  if (facts.lone_surrogate) {
    Warn("lone-surrogate", 1, [&] {
      return "the word holds half of a UTF-16 surrogate pair, which the converter writes as '?'";
    });
  }
  if (facts.unmappable) {
    Warn("locale-unmappable", 1, [&] {
      return "the locale's character set cannot hold the word " + runtime::Quoted(word) +
             ": it is looked up in pv.txt with '?' in its place; run in a UTF-8 locale "
             "(LC_ALL=C.UTF-8)";
    });
  }
}

void TEntryCheck::CheckKey(const TKey& key_at, std::string_view word_utf8,
                           std::u16string_view word) {
  std::u16string_view key = key_at.text;
  std::string_view code_utf8 = key_at.utf8;
  std::size_t column = key_at.column;
  ++summary_.entries;
  std::size_t length = runtime::utf16::CharacterCount(key);
  if (summary_.key_lengths.size() <= length) summary_.key_lengths.resize(length + 1);
  ++summary_.key_lengths[length];
  // With a frequency that fits; CountFrequencies adds what the real one changes.
  ime::scim::TScimOutcome scim = ime::scim::ScimReads(code_utf8, word_utf8, 0, rules_);
  std::uint8_t fate = 0;
  if (scim.dropped) {
    ++summary_.scim_dropped;
  } else if (scim.reading == ime::scim::ScimReading::kKeyCut ||
             scim.reading == ime::scim::ScimReading::kWordCut) {
    ++summary_.scim_cut;
  } else if (scim.reading != ime::scim::ScimReading::kKept) {
    ++summary_.scim_changed;
  } else {
    fate |= kScimClean;
  }
  switch (ime::scim::IbusReads(code_utf8, word_utf8, 0)) {
    case ime::scim::IbusReading::kKept:
      fate |= kIbusKept;
      break;
    case ime::scim::IbusReading::kChanged:
      fate |= kIbusChanged;
      break;
    case ime::scim::IbusReading::kDropped:
      ++summary_.ibus_dropped;
      break;
  }
  frequency_fates_.push_back(fate);
  KeepForPrompts(key_at.code, word);

  if (key.empty()) {
    Warn("entry-empty-key", column, [&] {
      return std::string(
          "two spaces give an empty key: SCIM reads the word as the key (and "
          "drops the entry unless the word is made of valid keys), IBus drops it; "
          "use one space between keys");
    });
    return;
  }
  if (key.find(u'\t') != std::u16string_view::npos) {
    Warn("key-tab", column, [&] {
      return "the key " + runtime::Quoted(key) +
             " holds a tab, which does not separate keys: SCIM reads "
             "the rest as the word, IBus drops the entry; separate keys with one space";
    });
  }
  if (scim.reading == ime::scim::ScimReading::kKeyCut) {
    Warn("key-too-long", column, [&] {
      return "the key " + runtime::Quoted(key) + " is longer than MAX_KEY_LENGTH (" +
             std::to_string(rules_.max_key_length) + "): SCIM cuts it to " +
             runtime::Quoted(key.substr(0, rules_.max_key_length)) +
             (scim.dropped ? " and then drops it" : "");
    });
  }
  if (scim.invalid_at != std::string::npos && scim.reading != ime::scim::ScimReading::kKeySplit) {
    Warn("key-invalid-char", column + scim.invalid_at, [&] {
      return "the key " + runtime::Quoted(key) + " holds '" +
             std::string(1, code_utf8[scim.invalid_at]) +
             "', which is not in VALID_INPUT_CHARS: SCIM drops this entry without a word (IBus "
             "keeps it); add the character to VALID_INPUT_CHARS or change the key";
    });
  }
  if (!narrow_is_utf8_ && !LocaleHolds(key)) {
    Warn("locale-unmappable", column, [&] {
      return "the locale's character set cannot hold the key " + runtime::Quoted(key) +
             ", which the converter writes with '?'; run in a UTF-8 locale (LC_ALL=C.UTF-8)";
    });
  }
}

// Keeps just enough entries to work out the prompts. Codes of one byte pass both tests and are all
// kept: of "ab", "ac", "b" and "b", the second is passed over and the other three stay.
void TEntryCheck::KeepForPrompts(std::string_view code, std::u16string_view word) {
  if (code.size() > 1) {
    auto first = static_cast<unsigned char>(code[0]);
    if (long_first_bytes_[first]) return;
    long_first_bytes_.set(first);
  } else if (code.empty()) {
    if (have_empty_code_) return;
    have_empty_code_ = true;
  }
  source::TCChar& entry = prompt_entries_.Append();
  entry.Chars = source::TWordRef{prompt_entries_.Words().Add(word)};
  entry.Code = runtime::ShortNarrowText::Store(code, prompt_entries_.Texts());
  // Added together with the entry, so that the entry's number is also the index of its line; an
  // entry appended without this would shift the lines of those after it.
  prompt_lines_.push_back(line_number_);
}

void TEntryCheck::CountFrequencies() {
  const source::TWordTable& words = list_.Words();
  // Nearly always every frequency fits SCIM and IBus alike: then only the entries IBus imports
  // otherwise count, told without a look at the entries themselves.
  bool all_fit = true;
  for (std::uint32_t word = 0; word < words.size() && all_fit; ++word) {
    std::int32_t freq = words.Freq(word);
    all_fit = freq >= 0 && freq <= ime::scim::kScimMaxFrequency;
  }
  if (all_fit) {
    summary_.ibus_changed += static_cast<std::size_t>(
        std::count_if(frequency_fates_.begin(), frequency_fates_.end(),
                      [](std::uint8_t fate) { return (fate & kIbusChanged) != 0; }));
    frequency_fates_ = std::vector<std::uint8_t>();
    return;
  }
  for (std::size_t entry = 0; entry < frequency_fates_.size(); ++entry) {
    std::uint8_t fate = frequency_fates_[entry];
    std::int32_t freq = words.Freq(list_.Added(entry)->Chars.index);
    if ((fate & kScimClean) != 0 && (freq < 0 || freq > ime::scim::kScimMaxFrequency))
      ++summary_.scim_changed;
    // A negative frequency is no digits, which IBus needs on every line it takes.
    if ((fate & kIbusChanged) != 0 || (freq < 0 && (fate & kIbusKept) != 0)) {
      ++(freq < 0 ? summary_.ibus_dropped : summary_.ibus_changed);
    }
  }
  frequency_fates_ = std::vector<std::uint8_t>();
}

void TEntryCheck::ReportRepeats() {
  for (const TLineRepeats::TRepeat& repeat : repeats_.TakeRepeats()) {
    reporter_.Add(runtime::Severity::kNote, "entry-repeated-line", path_, repeat.line, 1, [&] {
      return "the same line as line " + std::to_string(repeat.first) +
             ": its entries are written again; remove one of them";
    });
  }
}

void TEntryCheck::Finish(bool read_whole) {
  ReportRepeats();
  // Where the conversion reads the whole file, every entry has its frequency: the models
  // order the candidates of each code by it.
  if (read_whole) {
    // tabulor's SCIM table is what IBus imports.
    TReorderNotes reorders(table_, true);
    CheckModels(reporter_, path_, table_, rime_.Untypable(), summary_, &reorders);
    reorders.Report(reporter_, path_);
  }
  source::TWordTable& words = list_.Words();
  if (!read_whole) {
    words.ReleaseIndex();
    words.LookUpFrequencies(frequencies_.list);
  }
  // The order of the look-ups is kept for a sort, which the check does not make.
  words.TakeFoldedPrefixOrder();
  CountFrequencies();
  summary_.words = words.size();
  std::size_t missed = 0;
  std::size_t absent = 0;
  std::vector<std::string> first_absent;
  for (std::uint32_t index = 0; index < words_checked_; ++index) {
    // A word listed with 0 gives the same value as one not listed; only those need the halving.
    bool found = words.Freq(index) != 0 ||
                 frequencies_.list.LookupRow(words.Narrow(index)) != freq::TFrequencyList::kNoRow;
    if (found) {
      ++summary_.words_found;
    } else if (frequencies_.Holds(words.Narrow(index))) {
      ++missed;
    } else {
      ++absent;
      if (first_absent.size() < kAbsentWordsNamed)
        first_absent.push_back(runtime::WideToUtf8(words.Wide(index)));
    }
  }
  ReportFrequencyCoverage(reporter_, frequencies_, missed, absent, first_absent, words.size());
  if (read_whole) CheckPrompts();
}

template <typename Note>
void TEntryCheck::CheckPromptLines(std::u16string_view prompt, Note& note) {
  // The consumers read the output table line by line: an LF in the word makes more lines.
  std::string text = runtime::WideToUtf8(prompt);
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = std::string_view(text).substr(start, end - start);
    start = end + 1;
    if (ime::scim::ScimRefusesPromptLine(line)) {
      note(runtime::Severity::kError, "prompt-refused",
           "the key prompt line " + runtime::Quoted(line) +
               " has no character after its key, or no one-character key (its word is blank, "
               "or an LF in it makes another line): SCIM refuses the whole table ('table file "
               "load failed!'); give the entry a word that shows, or another key");
    }
    if (rules_.ibus_definition_open &&
        ime::scim::IbusReadsDefinitionLine(line) == ime::scim::IbusDefinitionLine::kStops) {
      note(runtime::Severity::kError, "prompt-refused",
           "the key prompt line " + runtime::Quoted(line) +
               " holds '=' more than once, and IBus reads the key prompts as definition lines: "
               "ibus-table-createdb stops with a Python ValueError and imports nothing; give "
               "the entry a word without '=' or another key");
    }
  }
}

void TEntryCheck::CheckPrompts() {
  if (prompt_entries_.Count() == 0) {
    reporter_.Add(runtime::Severity::kError, "no-entries", path_,
                  std::max<std::size_t>(line_number_, 1), 1, [] {
                    return std::string(
                        "the table gives no entry: the conversion stops with 'List index out "
                        "of bounds (0).'");
                  });
    return;
  }
  order::SortEntries(prompt_entries_);
  std::bitset<256> keys_seen;
  for (std::size_t position : writer::PromptEntries(prompt_entries_)) {
    const source::TCChar& entry = prompt_entries_.Listed(position);
    ++summary_.prompt_lines;
    std::u16string key = runtime::NarrowToWide(prompt_entries_.Code(entry));
    std::u16string_view word = prompt_entries_.Word(entry);
    std::u16string prompt = key + u' ' + std::u16string(word);
    std::size_t line = prompt_lines_[prompt_entries_.NumberAt(position)];
    auto note = [&](runtime::Severity severity, std::string_view kind, std::string message) {
      reporter_.Add(severity, kind, path_, line, 1, [&] { return message; });
    };
    unsigned char byte = key.size() == 1 && key[0] < 0x100 ? static_cast<unsigned char>(key[0]) : 0;
    if (key == u"\t") {
      note(runtime::Severity::kError, "prompt-tab-key",
           "the key prompt for the key TAB makes SCIM refuse the whole table; give the entry "
           "another key");
      continue;
    }
    CheckPromptLines(prompt, note);
    if (rules_.have_valid && !rules_.valid[byte]) {
      note(runtime::Severity::kNote, "prompt-unused",
           "the key prompt " + runtime::Quoted(prompt) +
               " is for a key outside VALID_INPUT_CHARS, which "
               "SCIM and IBus never show");
    }
    if (keys_seen[byte]) {
      note(runtime::Severity::kNote, "prompt-unused",
           "a second key prompt for " + runtime::Quoted(key) + ": IBus keeps only the last one");
    }
    keys_seen.set(byte);
    if (word.find_first_of(u" \t") != std::u16string_view::npos) {
      note(runtime::Severity::kNote, "prompt-unused",
           "the key prompt " + runtime::Quoted(prompt) +
               " holds a space: IBus shows only what comes before it");
    }
  }
}

}  // namespace tabulor::check
