#include "ime/rime/table_size.h"

#include <gtest/gtest.h>

namespace tabulor::ime::rime {
namespace {

// The edges as rime_deployer (librime 1.8.5) showed them; RimeTest compiles the two-entry ones.
TEST(TableSizeTest, WarnsOfTablesThatOutgrowRimesTableFile) {
  struct Case {
    std::vector<std::pair<std::size_t, std::size_t>> entries;  ///< word and code bytes
    bool outgrows;
  };
  const Case cases[] = {
      {{}, false},
      {{{3, 1}}, false},  // 甲a compiles
      {{{3, 3}}, false},
      {{{6, 2}}, true},           // eight bytes fail
      {{{80, 1}, {1, 1}}, true},  // fails: 'invalid metadata'
      {{{10, 1}, {1, 1}}, false},
      {{{64, 1}, {1, 1}}, false},
      {{{72, 1}, {1, 1}}, true},  // compiles, a warning on the safe side
      {std::vector<std::pair<std::size_t, std::size_t>>(1000, {12, 4}), false},
      {std::vector<std::pair<std::size_t, std::size_t>>(1000, {46, 4}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries.size());
    TTableSize size;
    for (std::size_t i = 0; i < c.entries.size(); ++i)
      size.Add(c.entries[i].first, c.entries[i].second, i + 1);
    EXPECT_EQ(size.MayOutgrow(), c.outgrows);
  }
}

TEST(TableSizeTest, NamesTheFirstLongestEntryAndTakesBackDroppedOnes) {
  TTableSize size;
  size.Add(80, 1, 7);
  size.Add(1, 1, 8);
  size.Add(80, 1, 9);
  EXPECT_EQ(size.LongestPlace(), 7u);
  EXPECT_EQ(size.Longest(), 81u);
  size.Remove(80, 1);
  EXPECT_EQ(size.Entries(), 2u);
  EXPECT_EQ(size.Bytes(), 83u);
  EXPECT_TRUE(size.MayOutgrow());
  size.Add(1, 1, 10);
  size.Add(1, 1, 11);
  size.Add(1, 1, 12);
  size.Add(1, 1, 13);
  size.Add(1, 1, 14);
  EXPECT_FALSE(size.MayOutgrow());  // seven entries, 93 bytes
}

}  // namespace
}  // namespace tabulor::ime::rime
