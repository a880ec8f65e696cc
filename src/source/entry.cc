#include "source/entry.h"

#include "runtime/failure.h"

namespace tabulor {

TEntryList EntryList;

TCChar& TEntryList::Add(const TCChar& entry) {
  if (used_in_block_ == kBlockSize) {
    blocks_.push_back(std::make_unique<TCChar[]>(kBlockSize));
    used_in_block_ = 0;
  }
  TCChar* record = &blocks_.back()[used_in_block_++];
  *record = entry;
  items_.push_back(record);
  return *record;
}

const TCChar& TEntryList::At(std::size_t position) const {
  if (position >= items_.size()) ThrowListIndex(static_cast<long long>(position));
  return *items_[position];
}

void TEntryList::Clear() {
  items_.clear();
  items_.shrink_to_fit();
  blocks_.clear();
  used_in_block_ = kBlockSize;
}

}  // namespace tabulor
