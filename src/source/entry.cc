#include "source/entry.h"

#include <algorithm>
#include <new>
#include <numeric>

#include "runtime/failure.h"

namespace tabulor::source {

TEntryList EntryList;

TElementText TElementTexts::Add(runtime::NarrowText line_keys, std::size_t offset) {
  if (tails_.size() >= UINT32_MAX - 1 || offset > UINT32_MAX) throw std::bad_alloc();
  tails_.push_back(TTail{line_keys, static_cast<std::uint32_t>(offset)});
  return TElementText{static_cast<std::uint32_t>(tails_.size())};
}

std::string_view TElementTexts::View(TElementText text,
                                     const runtime::TTextArena<char>& arena) const {
  if (text.index == 0) return {};
  const TTail& tail = tails_[text.index - 1];
  return tail.line_keys.view(arena).substr(tail.offset);
}

TCChar& TEntryList::AppendSlowly() {
  if (count_ / kBlockSize == blocks_.size()) {  // a block kept by Clear is used again
    // Entry numbers are 32 bits: a block is begun only where every number in it fits.
    if (count_ > std::size_t{UINT32_MAX} + 1 - kBlockSize) throw std::bad_alloc();
    std::unique_ptr<TCChar, TBlockRelease> block(std::allocator<TCChar>().allocate(kBlockSize));
    blocks_.push_back(std::move(block));
  }
  TCChar* record = std::construct_at(Added(count_));
  if (!order_.empty()) order_.push_back(static_cast<std::uint32_t>(count_));
  ++count_;
  return *record;
}

const TCChar& TEntryList::At(std::size_t position) const {
  if (position >= count_) runtime::ThrowListIndex(static_cast<long long>(position));
  return Listed(position);
}

std::vector<std::uint32_t>& TEntryList::Order() {
  if (order_.size() != count_) {
    order_.resize(count_);
    std::iota(order_.begin(), order_.end(), 0u);
  }
  return order_;
}

void TEntryList::Clear() {
  order_ = std::vector<std::uint32_t>();
  // The first block is kept for the entries of a next run.
  if (!blocks_.empty()) blocks_.resize(1);
  count_ = 0;
  words_.Clear();
  texts_.Reset();
  tails_.Clear();
}

}  // namespace tabulor::source
