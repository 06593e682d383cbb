/*
 * An open-addressing hash set of node pointers that uses linear probing. Insert probes from the
 * hashed slot until it finds either the node or an empty slot. It grows the table before the table
 * would become more than half full, then places the node. Grow doubles the capacity and re-places
 * every node into fresh host memory. It then frees the old table, unless that table is the
 * in-place array.
 */
#include "source/node_set.h"

#include <stdint.h>

#include "host/application_operations.h"

namespace verdanta {
namespace {

// Node addresses are aligned: the low bits say nothing, the multiply spreads the rest.
size_t SlotOf(const HostNode* node, size_t capacity) {
  const uint64_t spread = (reinterpret_cast<uintptr_t>(node) >> 4) * 0x9E3779B97F4A7C15ull;
  // The slot uses bits from the upper half of the product, masked to the table size. The mask
  // works only because capacity is always a power of two.
  return static_cast<size_t>(spread >> 32) & (capacity - 1);
}

}  // namespace

NodeSet::~NodeSet() {
  if (slots_ != inPlace_) host::MemoryFree(slots_);
}

NodeSet::Insertion NodeSet::Insert(const HostNode* node) {
  for (size_t slot = SlotOf(node, capacity_); slots_[slot] != nullptr;
       slot = (slot + 1) & (capacity_ - 1)) {
    if (slots_[slot] == node) return kPresent;
  }
  // Growth is checked only after the probe, so a node that is already present never causes growth.
  // With capacity 32, the 16th node fits (2 x 16 = 32), while the 17th doubles the table to 64.
  if (2 * (count_ + 1) > capacity_ && !Grow()) return kNoMemory;
  Place(node);
  ++count_;
  return kAdded;
}

void NodeSet::Place(const HostNode* node) {
  size_t slot = SlotOf(node, capacity_);
  while (slots_[slot] != nullptr) slot = (slot + 1) & (capacity_ - 1);
  slots_[slot] = node;
}

bool NodeSet::Grow() {
  // Growth is refused when doubling the table's byte size would overflow size_t.
  if (capacity_ > SIZE_MAX / 2 / sizeof(const HostNode*)) return false;
  const size_t grownCapacity = 2 * capacity_;
  // The host clears what it hands out: every slot starts empty.
  auto** grown =
      static_cast<const HostNode**>(host::MemoryAlloc(grownCapacity * sizeof(const HostNode*)));
  if (grown == nullptr) return false;
  const HostNode** old = slots_;
  const size_t oldCapacity = capacity_;
  slots_ = grown;
  capacity_ = grownCapacity;
  for (size_t i = 0; i < oldCapacity; ++i) {
    if (old[i] != nullptr) Place(old[i]);
  }
  if (old != inPlace_) host::MemoryFree(old);
  return true;
}

}  // namespace verdanta
