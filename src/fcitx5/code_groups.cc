#include "fcitx5/code_groups.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace tabulor::fcitx5 {

TCodeGroups GroupByCode(const TEntryList& list) {
  TCodeGroups groups;
  std::size_t count = list.Count();
  groups.group_of.resize(count);
  // Codes are views into the list, which stays as it is while the groups are in use.
  std::unordered_map<std::string_view, std::uint32_t> group_of_code;
  group_of_code.reserve(count / 2);
  std::vector<std::uint32_t> sizes;
  for (std::size_t entry = 0; entry < count; ++entry) {
    auto [place, added] = group_of_code.try_emplace(list.Code(*list.Record(entry)),
                                                    static_cast<std::uint32_t>(sizes.size()));
    if (added) sizes.push_back(0);
    groups.group_of[entry] = place->second;
    ++sizes[place->second];
  }
  groups.starts.resize(sizes.size() + 1);
  for (std::size_t group = 0; group < sizes.size(); ++group) {
    groups.starts[group + 1] = groups.starts[group] + sizes[group];
  }
  groups.members.resize(count);
  std::vector<std::uint32_t> next(groups.starts.begin(), groups.starts.end() - 1);
  for (std::size_t entry = 0; entry < count; ++entry) {
    groups.members[next[groups.group_of[entry]]++] = static_cast<std::uint32_t>(entry);
  }
  groups.kept = std::move(sizes);
  return groups;
}

void OrderByFrequency(const TEntryList& list, TCodeGroups& groups) {
  for (std::size_t group = 0; group < groups.size(); ++group) {
    auto begin = groups.members.begin() + groups.starts[group];
    auto end = groups.members.begin() + groups.starts[group + 1];
    if (end - begin < 2) continue;
    std::stable_sort(begin, end, [&list](std::uint32_t first, std::uint32_t second) {
      return list.Record(first)->Freq > list.Record(second)->Freq;
    });
  }
}

std::vector<std::uint32_t> CandidateOrder(const TCodeGroups& groups) {
  std::vector<std::uint32_t> order;
  order.reserve(groups.members.size());
  std::vector<std::uint32_t> written(groups.size(), 0);
  for (std::uint32_t group : groups.group_of) {
    std::uint32_t& next = written[group];
    if (next < groups.kept[group]) order.push_back(groups.members[groups.starts[group] + next++]);
  }
  return order;
}

}  // namespace tabulor::fcitx5
