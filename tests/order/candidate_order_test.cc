#include "order/candidate_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry_support.h"

namespace tabulor::order {
namespace {

// What a keeper is given, code by code: the code, then each candidate's entry, word and
// frequency.
struct TKeepRecord {
  std::vector<std::string> calls;

  std::size_t Keep(std::string_view code, const TCandidate* begin, const TCandidate* end) {
    std::string call(code);
    for (const TCandidate* candidate = begin; candidate != end; ++candidate) {
      call += " " + std::to_string(candidate->entry) + "/" + std::to_string(candidate->word) + "/" +
              std::to_string(candidate->freq);
    }
    calls.push_back(call);
    return static_cast<std::size_t>(end - begin) / 2;  // keeps the first half
  }
};

// Many codes over every bucket, several candidates each, with a few codes too long to be
// packed: the visit gathers the buckets in more than one pass, the arrangement in one.
void FillTable(source::TEntryList& list) {
  for (std::uint32_t i = 0; i < 20000; ++i) {
    std::string code;
    for (std::uint32_t rest = (i * 7919) % 3000; code.size() < 3; rest /= 26)
      code += static_cast<char>('a' + rest % 26);
    if (i % 997 == 0) code += "longcode";
    std::u16string word(1, static_cast<char16_t>(0x4E00 + i % 500));
    source::TCChar& entry = testing::AddEntry(list, code, word);
    entry.Freq = static_cast<std::int32_t>((i * 31) % 7);
  }
}

TEST(CandidateOrderTest, VisitGivesTheKeeperWhatTheArrangementGivesIt) {
  source::TEntryList list;
  FillTable(list);
  TKeepRecord arranged;
  std::vector<std::uint32_t> order =
      ArrangeCandidates(list, [&](std::string_view code, TCandidate* begin, TCandidate* end) {
        return arranged.Keep(code, begin, end);
      });
  TKeepRecord visited;
  VisitCandidates(list, [&](std::string_view code, TCandidate* begin, TCandidate* end) {
    return visited.Keep(code, begin, end);
  });
  EXPECT_GT(arranged.calls.size(), 2000u);
  EXPECT_EQ(visited.calls, arranged.calls);
  // Half of each code's candidates are kept, in its places: fewer lines than entries.
  EXPECT_LT(order.size(), list.Count());
  EXPECT_GT(order.size(), 0u);
}

}  // namespace
}  // namespace tabulor::order
