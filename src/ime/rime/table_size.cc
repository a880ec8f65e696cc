/*
 * Words the table size warning from the totals in TTableSize, without testing MayOutgrow itself.
 */
#include "ime/rime/table_size.h"

namespace tabulor::ime::rime {

std::string TableSizeMessage(const TTableSize& size) {
  // The text says "this line's the most", so it reads correctly only when shown at the place
  // LongestPlace gives.
  return "Rime's compiler may fail on the whole dictionary ('invalid metadata', 'dictionary "
         "failed to compile'): it sizes its table file from the number of entries alone (4096 "
         "bytes, 64 for each entry, 32 for each code), and " +
         (size.Entries() == 1 ? std::string("its one entry takes ")
                              : "the " + std::to_string(size.Entries()) + " entries take ") +
         std::to_string(size.Bytes()) + " bytes of word and code, this line's the most (" +
         std::to_string(size.Longest()) + "); shorten the longest words or codes, or add entries";
}

}  // namespace tabulor::ime::rime
