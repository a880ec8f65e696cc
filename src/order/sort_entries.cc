/*
 * Sorts an entry list by one of two routes, chosen by `kShortcutsOn`.
 */
#include "order/sort_entries.h"

#include "order/compare.h"
#include "order/keyed_sort.h"
#include "order/sort_list.h"
#include "runtime/shortcuts.h"

namespace tabulor::order {

void SortEntries(source::TEntryList& list) {
  if (runtime::kShortcutsOn) {
    SortEntriesByKeys(list);
    return;
  }
  // What moves here is entry numbers; each comparison looks up its entries through Added.
  SortList(list.Order(), [&list](std::uint32_t first, std::uint32_t second) {
    return CompareEntries(list, list.Added(first), list.Added(second));
  });
}

}  // namespace tabulor::order
