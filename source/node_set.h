// A set of host nodes, for walks that must look at each node once. Hashed, so that a walk
// over thousands of nodes stays linear; kept in place while small, then in host memory.
#pragma once

#include <stddef.h>

#include "host/host_abi.h"

namespace verdanta {

class NodeSet {
 public:
  NodeSet() = default;
  NodeSet(const NodeSet&) = delete;
  NodeSet& operator=(const NodeSet&) = delete;
  ~NodeSet();

  enum Insertion { kAdded, kPresent, kNoMemory };
  Insertion Insert(const HostNode* node);

 private:
  bool Grow();
  void Place(const HostNode* node);

  static const size_t kInPlace = 32;
  const HostNode* inPlace_[kInPlace] = {};
  const HostNode** slots_ = inPlace_;
  size_t capacity_ = kInPlace;  // a power of two, kept at least twice the count
  size_t count_ = 0;
};

}  // namespace verdanta
