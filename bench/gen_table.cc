// gen_table: writes a synthetic input-method code table for benchmarking.
//
//   gen_table ENTRIES DIR
//
// writes DIR/table.txt (UTF-16LE with byte-order mark, CR LF line ends),
// DIR/pv.txt (word frequencies, UTF-8, sorted by the words' bytes) and
// DIR/header.txt (SCIM table header up to BEGIN_CHAR_PROMPTS_DEFINITION).
//
// The output depends on ENTRIES only: all randomness comes from a counter
// based splitmix64 hash and integer arithmetic, so the same arguments give
// the same bytes on every run, compiler and machine.
//
// Memory stays small whatever the size: the word list is never stored.
// Word number i (0 <= i < W) is computed on demand, and the numbering is in
// ascending byte order of the words, so pv.txt is written by walking i
// upwards.  The only per-word state is one byte counting the word's key
// sequences so far; it keeps the codes of a word distinct and tells which
// words were used.

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hard_orders.h"

namespace {

constexpr std::uint32_t kFirstChar = 0x4E00;              // CJK unified ideographs
constexpr std::uint32_t kNumChars = 0x9FA5 - 0x4E00 + 1;  // 20902
constexpr std::size_t kMaxWordLen = 8;
constexpr int kMaxCodesPerWord = 28;  // see code_for()
constexpr std::uint64_t kMaxEntries = 200'000'000;
constexpr std::uint64_t kMaxHardEntries = 11'881'376;  // 26^5 five-letter codes

// Tuned so that about 290,000 distinct words are used per 1,000,000 entries:
// lines pick words uniformly from W = ENTRIES * 356 / 1000 candidates, with
// about 0.6 lines per entry, so roughly 1 - e^-1.69 of the candidates get
// picked at least once.
constexpr std::uint64_t kWordsPerMille = 356;

// Salts keep the different uses of the hash independent of each other.
enum Salt : std::uint64_t {
  kSaltCharCode = 1,
  kSaltWeight,
  kSaltSecond,
  kSaltLength,
  kSaltTail,
  kSaltFreq,
  kSaltLine,
  kSaltPick,
  kSaltLetter,
  kSaltShuffle,
  kSaltHardWord,
};

constexpr std::uint64_t splitmix64(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

constexpr std::uint64_t hash(std::uint64_t salt, std::uint64_t a, std::uint64_t b = 0) {
  return splitmix64(splitmix64(splitmix64(salt) ^ a) ^ b);
}

struct Word {
  std::size_t len = 0;
  std::array<std::uint32_t, kMaxWordLen> ch{};  // code points
};

class Generator {
 public:
  explicit Generator(std::uint64_t entries)
      : entries_(entries), words_(std::max<std::uint64_t>(1, entries * kWordsPerMille / 1000)) {
    // Every character gets a four-letter code of its own, the way a shape or
    // sound based method gives one to each character; word codes are made
    // from these by the rules in the table's [Rule] section.
    for (std::uint32_t c = 0; c < kNumChars; ++c) {
      std::uint64_t h = hash(kSaltCharCode, c);
      for (std::size_t k = 0; k < 4; ++k) {
        char_code_[c][k] = static_cast<char>('a' + (h >> (16 * k)) % 26);
      }
    }
    // Words are grouped by their first character.  Group sizes follow a
    // skewed per-character weight, as real tables have many words starting
    // with common characters and few with rare ones.  group_start_[g] is the
    // number of the first word whose first character is g.
    std::vector<std::uint64_t> prefix(kNumChars + 1, 0);
    for (std::uint32_t g = 0; g < kNumChars; ++g) {
      std::uint64_t r = hash(kSaltWeight, g) % 64;
      prefix[g + 1] = prefix[g] + 1 + r * r * r / 3969;
    }
    group_start_.resize(kNumChars + 1);
    for (std::uint32_t g = 0; g <= kNumChars; ++g) {
      group_start_[g] = words_ * prefix[g] / prefix[kNumChars];
    }
    count_.assign(words_, 0);
  }

  bool fits() const {
    // word_at() gives the words of a group distinct second characters.
    for (std::uint32_t g = 0; g < kNumChars; ++g) {
      if (group_start_[g + 1] - group_start_[g] > kNumChars + 1) return false;
    }
    return true;
  }

  std::uint64_t words() const { return words_; }

  // Word number i.  Numbers ascend with the words' byte order: group by first
  // character; inside a group the single character comes first, then words
  // of two or more characters with strictly ascending second characters
  // (each takes one slice of the character range).
  Word word_at(std::uint64_t i) const {
    auto it = std::upper_bound(group_start_.begin(), group_start_.end(), i);
    auto g = static_cast<std::uint32_t>(it - group_start_.begin() - 1);
    std::uint64_t j = i - group_start_[g];
    Word w;
    w.ch[0] = kFirstChar + g;
    w.len = 1;
    if (j == 0) return w;
    std::uint64_t m = group_start_[g + 1] - group_start_[g] - 1;
    std::uint64_t lo = (j - 1) * kNumChars / m;
    std::uint64_t hi = j * kNumChars / m;
    w.ch[1] = static_cast<std::uint32_t>(kFirstChar + lo + hash(kSaltSecond, i) % (hi - lo));
    std::uint64_t r = hash(kSaltLength, i);
    std::uint64_t p = r % 100;
    w.len = p < 55 ? 2 : p < 75 ? 3 : p < 95 ? 4 : 5 + static_cast<std::size_t>((r >> 32) % 4);
    for (std::size_t k = 2; k < w.len; ++k) {
      w.ch[k] = static_cast<std::uint32_t>(kFirstChar + hash(kSaltTail, i, k) % kNumChars);
    }
    return w;
  }

  // Frequency 0..999999, skewed towards small values.
  static std::uint64_t freq_of(std::uint64_t i) {
    std::uint64_t r = hash(kSaltFreq, i) % 1'000'000;
    return r * r / 1'000'000 * r / 1'000'000;
  }

  // The t-th key sequence of word i (t < kMaxCodesPerWord).  Different t give
  // different sequences, so a word never gets the same code twice.  The base
  // code follows the table's rules (ce2, ce3, ca4) on the characters' codes;
  // later codes are its prefixes and five-letter extensions of it, which
  // makes short codes shared by many words, as in real tables.
  std::string_view code_for(std::uint64_t i, const Word& w, int t, char* buf) const {
    const auto* c1 = char_code_[w.ch[0] - kFirstChar].data();
    if (w.len == 1) {
      std::memcpy(buf, c1, 4);
    } else {
      const auto* c2 = char_code_[w.ch[1] - kFirstChar].data();
      buf[0] = c1[0];
      if (w.len == 2) {  // ce2 = p11+p12+p21+p22
        buf[1] = c1[1];
        buf[2] = c2[0];
        buf[3] = c2[1];
      } else {
        const auto* c3 = char_code_[w.ch[2] - kFirstChar].data();
        buf[1] = c2[0];
        buf[2] = c3[0];
        if (w.len == 3) {  // ce3 = p11+p21+p31+p32
          buf[3] = c3[1];
        } else {  // ca4 = p11+p21+p31+n11
          buf[3] = char_code_[w.ch[w.len - 1] - kFirstChar][0];
        }
      }
    }
    // Single characters also get the very short codes of 2 and 1 letters.
    static constexpr std::array<int, 4> kSingleLen = {4, 2, 3, 1};
    static constexpr std::array<int, 2> kPhraseLen = {4, 3};
    int extra = t;
    if (w.len == 1) {
      if (t < 4) return {buf, static_cast<std::size_t>(kSingleLen[static_cast<std::size_t>(t)])};
      extra -= 4;
    } else {
      if (t < 2) return {buf, static_cast<std::size_t>(kPhraseLen[static_cast<std::size_t>(t)])};
      extra -= 2;
    }
    std::uint64_t shift = hash(kSaltLetter, i) % 26;
    buf[4] = static_cast<char>('a' + (static_cast<std::uint64_t>(extra) + shift) % 26);
    return {buf, 5};
  }

  // Chooses the word of line number n for k more key sequences.
  std::uint64_t pick(std::uint64_t n, int k) const {
    for (std::uint64_t attempt = 0;; ++attempt) {
      std::uint64_t i = hash(kSaltPick, n, attempt) % words_;
      if (count_[i] + k <= kMaxCodesPerWord) return i;
    }
  }

  std::uint8_t& count(std::uint64_t i) { return count_[i]; }
  std::uint64_t entries() const { return entries_; }

 private:
  std::uint64_t entries_;
  std::uint64_t words_;
  std::array<std::array<char, 4>, kNumChars> char_code_{};
  std::vector<std::uint64_t> group_start_;
  std::vector<std::uint8_t> count_;
};

// Buffered binary writer.
class Out {
 public:
  explicit Out(const std::string& path) : path_(path), f_(std::fopen(path.c_str(), "wb")) {
    if (!f_) fail("cannot create");
    buf_.reserve(kCap + 256);
  }
  ~Out() {
    if (f_) std::fclose(f_);
  }
  Out(const Out&) = delete;
  Out& operator=(const Out&) = delete;

  void byte(unsigned char b) { buf_.push_back(static_cast<char>(b)); }
  void bytes(std::string_view s) { buf_.insert(buf_.end(), s.begin(), s.end()); }
  // One UTF-16LE code unit (all text written here is in the BMP).
  void unit16(std::uint32_t u) {
    byte(static_cast<unsigned char>(u & 0xFF));
    byte(static_cast<unsigned char>(u >> 8));
  }
  void ascii16(std::string_view s) {
    for (char c : s) unit16(static_cast<unsigned char>(c));
  }
  void utf8(std::uint32_t u) {  // 3-byte form, enough for U+0800..U+FFFF
    byte(static_cast<unsigned char>(0xE0 | (u >> 12)));
    byte(static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F)));
    byte(static_cast<unsigned char>(0x80 | (u & 0x3F)));
  }
  void number(std::uint64_t v) {
    char tmp[24];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
    bytes({tmp, static_cast<std::size_t>(r.ptr - tmp)});
  }
  void maybe_flush() {
    if (buf_.size() >= kCap) flush();
  }
  void close() {
    flush();
    if (std::fclose(f_) != 0) {
      f_ = nullptr;
      fail("cannot write");
    }
    f_ = nullptr;
  }

 private:
  static constexpr std::size_t kCap = 1 << 20;
  void flush() {
    if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), f_) != buf_.size()) {
      fail("cannot write");
    }
    buf_.clear();
  }
  [[noreturn]] void fail(const char* what) const {
    std::fprintf(stderr, "gen_table: %s %s: %s\n", what, path_.c_str(), std::strerror(errno));
    std::exit(1);
  }
  std::string path_;
  std::FILE* f_;
  std::vector<char> buf_;
};

void write_table(Generator& gen, const std::string& path, std::uint64_t& lines) {
  Out out(path);
  out.byte(0xFF);
  out.byte(0xFE);
  static constexpr std::string_view kDescription[] = {
      "[Description]",
      "Name=Bench",
      "MaxCodes=5",
      "MaxElement=1",
      "UsedCodes=abcdefghijklmnopqrstuvwxyz",
      "WildChar=?",
      "NumRules=3",
      "[Rule]",
      "ce2=p11+p12+p21+p22",
      "ce3=p11+p21+p31+p32",
      "ca4=p11+p21+p31+n11",
      "[Text]",
  };
  for (auto line : kDescription) {
    out.ascii16(line);
    out.ascii16("\r\n");
  }
  // Two lines in three carry one key sequence, the others 2 to 4.  Lines come
  // in random word order, and a word's lines are spread over the file.
  std::uint64_t left = gen.entries();
  char code[8];
  for (std::uint64_t n = 0; left > 0; ++n) {
    std::uint64_t r = hash(kSaltLine, n);
    std::uint64_t k64 = r % 3 != 0 ? 1 : 2 + (r >> 32) % 3;
    int k = static_cast<int>(std::min(k64, left));
    left -= static_cast<std::uint64_t>(k);
    std::uint64_t i = gen.pick(n, k);
    Word w = gen.word_at(i);
    for (std::size_t c = 0; c < w.len; ++c) out.unit16(w.ch[c]);
    int t0 = gen.count(i);
    gen.count(i) = static_cast<std::uint8_t>(t0 + k);
    for (int s = 0; s < k; ++s) {
      if (s > 0) out.unit16(' ');
      out.ascii16(gen.code_for(i, w, t0 + s, code));
    }
    out.ascii16("\r\n");
    out.maybe_flush();
    lines = n + 1;
  }
  out.close();
}

std::uint64_t write_pv(Generator& gen, const std::string& path) {
  Out out(path);
  std::uint64_t used = 0;
  for (std::uint64_t i = 0; i < gen.words(); ++i) {
    if (gen.count(i) == 0) continue;
    ++used;
    Word w = gen.word_at(i);
    for (std::size_t c = 0; c < w.len; ++c) out.utf8(w.ch[c]);
    out.byte(' ');
    out.number(Generator::freq_of(i));
    out.byte('\n');
    out.maybe_flush();
  }
  out.bytes("END\n");
  out.close();
  return used;
}

void write_header(const std::string& path) {
  Out out(path);
  out.bytes(
      "SCIM_Generic_Table_Phrase_Library_TEXT\n"
      "VERSION_1_0\n"
      "\n"
      "### File header must not be modified\n"
      "### This file is generated for benchmarking.\n"
      "\n"
      "### Begin Table definition.\n"
      "BEGIN_DEFINITION\n"
      "\n"
      "UUID = 0b6e1a52-5c1f-4f7e-9d2a-3c8f6b1d4e07\n"
      "SERIAL_NUMBER = 20240101\n"
      "ICON = /usr/share/scim/icons/table.png\n"
      "NAME = Bench\n"
      "NAME.zh_CN = \xE6\xB5\x8B\xE8\xAF\x95\n"  // 测试
      "LANGUAGES = zh_CN\n"
      "AUTHOR = tabulor benchmark\n"
      "STATUS_PROMPT = \xE4\xB8\xAD\n"  // 中
      "KEYBOARD_LAYOUT = US_Default\n"
      "VALID_INPUT_CHARS = abcdefghijklmnopqrstuvwxyz\n"
      "MAX_KEY_LENGTH = 5\n"
      "MULTI_WILDCARD_CHAR = *\n"
      "SINGLE_WILDCARD_CHAR = ?\n"
      "SPLIT_KEYS = apostrophe\n"
      "COMMIT_KEYS = space\n"
      "FORWARD_KEYS = Return\n"
      "SELECT_KEYS = 1,2,3,4,5,6,7,8,9,0\n"
      "PAGE_UP_KEYS = Page_Up,comma,minus\n"
      "PAGE_DOWN_KEYS = Page_Down,period,equal\n"
      "SHOW_KEY_PROMPT = FALSE\n"
      "AUTO_SELECT = FALSE\n"
      "AUTO_WILDCARD = FALSE\n"
      "AUTO_COMMIT = FALSE\n"
      "AUTO_SPLIT = TRUE\n"
      "AUTO_FILL = FALSE\n"
      "DYNAMIC_ADJUST = FALSE\n"
      "ALWAYS_SHOW_LOOKUP = TRUE\n"
      "DISCARD_INVALID_KEY = FALSE\n"
      "USE_FULL_WIDTH_PUNCT = TRUE\n"
      "DEF_FULL_WIDTH_PUNCT = TRUE\n"
      "USE_FULL_WIDTH_LETTER = TRUE\n"
      "DEF_FULL_WIDTH_LETTER = FALSE\n"
      "\n"
      "### Prompts of the valid input chars.\n"
      "BEGIN_CHAR_PROMPTS_DEFINITION\n");
  out.close();
}

// ---- hard orders ----------------------------------------------------------
//
// Tables of one key sequence per line, in orders where a partition sort with the middle entry
// as pivot splits off only a few entries per pass. Entry k gets the rank order[k]; rank r is the
// five-letter code that spells r in base 26, so codes sort as ranks. With ties, every rank
// stands for four entries that compare as equal in part: the code with a word, the same code
// with another word, and two codes with the same letters in other cases.

enum class Order { kOrgan, kRuns, kAdversary };

constexpr std::uint64_t kHardGroup = 4;

void write_hard_table(Order kind, bool ties, bool shuffled, std::uint64_t entries,
                      const std::string& path) {
  auto ranks = static_cast<std::uint32_t>(ties ? (entries + kHardGroup - 1) / kHardGroup : entries);
  std::vector<std::uint32_t> order = kind == Order::kOrgan  ? hard_orders::organ_pipe(ranks)
                                     : kind == Order::kRuns ? hard_orders::two_runs(ranks)
                                                            : hard_orders::adversary(ranks);
  // Entry e: rank order[e / group], member e % group of the group.
  std::uint64_t group = ties ? kHardGroup : 1;
  std::vector<std::uint64_t> lines(entries);
  for (std::uint64_t e = 0; e < entries; ++e)
    lines[e] = std::uint64_t{order[e / group]} * group + e % group;
  if (shuffled) {
    for (std::uint64_t k = entries; k > 1; --k) {
      std::swap(lines[k - 1], lines[hash(kSaltShuffle, k) % k]);
    }
  }
  Out out(path);
  out.byte(0xFF);
  out.byte(0xFE);
  out.ascii16(
      "[Description]\r\nName=Hard\r\nMaxCodes=5\r\nUsedCodes=abcdefghijklmnopqrstuvwxyz\r\n[Text]"
      "\r\n");
  for (std::uint64_t line : lines) {
    std::uint64_t rank = line / group;
    std::uint64_t member = line % group;
    // Words: two characters from the rank; the second member has another one.
    std::uint64_t word = rank * 2 + (member == 1 ? 1 : 0);
    out.unit16(kFirstChar + static_cast<std::uint32_t>(hash(kSaltHardWord, word) % kNumChars));
    out.unit16(kFirstChar + static_cast<std::uint32_t>(word % kNumChars));
    out.unit16(' ');
    char code[5];
    for (int k = 4; k >= 0; --k) {
      code[k] = static_cast<char>('a' + rank % 26);
      rank /= 26;
    }
    if (member == 2) code[4] = static_cast<char>(code[4] - 0x20);
    if (member == 3) code[1] = static_cast<char>(code[1] - 0x20);
    out.ascii16({code, 5});
    out.ascii16("\r\n");
    out.maybe_flush();
  }
  out.close();
}

bool parse_order(const char* name, Order& kind, bool& ties) {
  std::string_view text = name;
  ties = text.size() > 5 && text.substr(text.size() - 5) == "-ties";
  if (ties) text.remove_suffix(5);
  if (text == "organ")
    kind = Order::kOrgan;
  else if (text == "runs")
    kind = Order::kRuns;
  else if (text == "adversary")
    kind = Order::kAdversary;
  else
    return false;
  return true;
}

bool parse_count(const char* s, std::uint64_t& v) {
  const char* end = s + std::strlen(s);
  auto r = std::from_chars(s, end, v);
  return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t entries = 0;
  Order kind = Order::kOrgan;
  bool ties = false;
  bool shuffled = argc == 5 && std::string_view(argv[4]) == "shuffled";
  bool hard = argc >= 4;
  if (argc < 3 || argc > 5 || !parse_count(argv[1], entries) || entries == 0 ||
      entries > kMaxEntries || (hard && !parse_order(argv[3], kind, ties)) ||
      (argc == 5 && !shuffled) || (hard && entries > kMaxHardEntries)) {
    std::fprintf(stderr,
                 "usage: gen_table ENTRIES DIR [ORDER [shuffled]]\n"
                 "  writes DIR/table.txt, DIR/pv.txt and DIR/header.txt for ENTRIES key\n"
                 "  sequences (1..%llu)\n"
                 "  ORDER: organ, runs or adversary, each also with -ties: a table of one key\n"
                 "  sequence per line in that order (up to %llu entries), or shuffled\n",
                 static_cast<unsigned long long>(kMaxEntries),
                 static_cast<unsigned long long>(kMaxHardEntries));
    return 2;
  }
  std::string dir = argv[2];
  if (!dir.empty() && dir.back() != '/') dir += '/';
  if (hard) {
    write_hard_table(kind, ties, shuffled, entries, dir + "table.txt");
    Out pv(dir + "pv.txt");
    pv.bytes("END\n");
    pv.close();
    write_header(dir + "header.txt");
    std::printf("entries %llu lines %llu words 0\n", static_cast<unsigned long long>(entries),
                static_cast<unsigned long long>(entries));
    return 0;
  }

  auto gen = std::make_unique<Generator>(entries);
  if (!gen->fits()) {
    std::fprintf(stderr, "gen_table: too many entries for the word layout\n");
    return 2;
  }
  std::uint64_t lines = 0;
  write_table(*gen, dir + "table.txt", lines);
  std::uint64_t used = write_pv(*gen, dir + "pv.txt");
  write_header(dir + "header.txt");
  std::printf("entries %llu lines %llu words %llu\n", static_cast<unsigned long long>(entries),
              static_cast<unsigned long long>(lines), static_cast<unsigned long long>(used));
  return 0;
}
