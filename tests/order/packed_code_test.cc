/*
 * Checks that each listed code packs into its own integer key and unpacks to exactly the same
 * bytes.
 */
#include "order/packed_code.h"

#include <gtest/gtest.h>

#include <set>

namespace tabulor::order {
namespace {

TEST(PackedCodeTest, NamesEachShortCodeExactlyAndGivesItBack) {
  using namespace std::string_literals;
  // The s suffix keeps the zero bytes, so "a" and "a\0" differ only in length.
  const std::string codes[] = {""s, "a"s, "a\0"s, "\0a"s, "ab"s, "abcdef"s, "abcdeg"s, "\xFF\xFF"s};
  source::TEntryList list;
  std::set<std::uint64_t> keys;
  for (const std::string& code : codes) {
    SCOPED_TRACE(code);
    source::TCChar& entry = list.Append();
    entry.Code = runtime::ShortNarrowText::Store(code, list.Texts());
    ASSERT_TRUE(entry.Code.InPlace());
    std::uint64_t key = PackedCode(entry);
    EXPECT_EQ(PackedText(key), code);
    keys.insert(key);
  }
  // A set drops repeats, so a smaller count means two codes shared a key.
  EXPECT_EQ(keys.size(), std::size(codes));
}

}  // namespace
}  // namespace tabulor::order
