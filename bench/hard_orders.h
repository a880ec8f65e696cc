// Orders of entries that make a partition sort with the middle entry as pivot split off only
// a few entries per pass: each gives, for every position, the rank of the entry there.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace hard_orders {

// Ascending ranks to the middle, then descending ones.
inline std::vector<std::uint32_t> organ_pipe(std::uint32_t n) {
  std::vector<std::uint32_t> order(n);
  std::uint32_t up = (n + 1) / 2;
  for (std::uint32_t k = 0; k < up; ++k) order[k] = 2 * k;
  for (std::uint32_t k = up; k < n; ++k) order[k] = 2 * (n - 1 - k) + 1;
  return order;
}

// The even ranks ascending, then the odd ones ascending.
inline std::vector<std::uint32_t> two_runs(std::uint32_t n) {
  std::vector<std::uint32_t> order(n);
  std::uint32_t evens = (n + 1) / 2;
  for (std::uint32_t k = 0; k < n; ++k) order[k] = k < evens ? 2 * k : 2 * (k - evens) + 1;
  return order;
}

// McIlroy's adversary ("A Killer Adversary for Quicksort", 1999) against the partition with the
// middle entry as pivot. The adversary leaves every value open ("gas") until a comparison needs
// it, gas counting as larger than every settled value. Each pass compares the pivot first, so the
// adversary settles the pivot on the smallest value still open; the left scan then stops at the
// range's first entry, the right one comes down to the pivot, the two are exchanged and the pass
// ends with a part of one entry and the rest, all still gas. The values settled, pass by pass,
// give the input: the entry that began at position p gets the rank of the pass that settled it.
inline std::vector<std::uint32_t> adversary(std::uint32_t n) {
  std::vector<std::uint32_t> origin(n);  // where the entry now at each position began
  for (std::uint32_t k = 0; k < n; ++k) origin[k] = k;
  std::vector<std::uint32_t> order(n);
  for (std::uint32_t left = 0; left < n; ++left) {
    std::uint32_t middle = left + (n - 1 - left) / 2;
    order[origin[middle]] = left;
    std::swap(origin[left], origin[middle]);
  }
  return order;
}

}  // namespace hard_orders
