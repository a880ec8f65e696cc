// Finding the entries that repeat an earlier entry's word and code, whatever their hashes share.

#include "check/rime_repeats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tabulor::check {
namespace {

TEST(RimeRepeats, EachRepeatNamesTheFirstSameEntry) {
  struct Case {
    const char* what;
    std::vector<char> entries;           ///< by entry number: a letter for its word and code
    std::vector<std::uint32_t> hashes;   ///< by entry number
    std::vector<std::uint32_t> repeats;  ///< entry numbers, each as entry * 10 + first entry
  } cases[] = {
      {"hashes of their own", {'a', 'b', 'a', 'c', 'b', 'a'}, {1, 2, 1, 3, 2, 1}, {20, 41, 50}},
      {"one hash for all", {'a', 'b', 'a', 'c', 'b', 'a'}, {7, 7, 7, 7, 7, 7}, {20, 41, 50}},
      {"no repeat in one hash", {'a', 'b', 'c'}, {7, 7, 7}, {}},
      {"hashes out of order", {'c', 'b', 'a', 'a'}, {9, 5, 1, 1}, {32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRimeRepeats repeats;
    // The line of entry n is 100 + n.
    for (std::uint32_t entry = 0; entry < c.entries.size(); ++entry)
      repeats.Add(c.hashes[entry], entry, 100 + entry);
    std::vector<std::uint32_t> found;
    for (const TRimeRepeats::TRepeat& repeat : repeats.TakeRepeats(
             [&](std::uint32_t a, std::uint32_t b) { return c.entries[a] == c.entries[b]; })) {
      EXPECT_EQ(repeat.line, 100 + repeat.entry);
      found.push_back(repeat.entry * 10 + (repeat.first_line - 100));
    }
    EXPECT_EQ(found, c.repeats);
  }
}

}  // namespace
}  // namespace tabulor::check
