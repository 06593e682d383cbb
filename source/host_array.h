// A growable array of plain records. The module has no allocator of its own: past the few
// records it keeps in place, the array lives in the host's memory.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "host/application_operations.h"

namespace verdanta {

template <typename T, int32_t kInPlace>
class HostArray {
 public:
  HostArray() = default;
  HostArray(const HostArray&) = delete;
  HostArray& operator=(const HostArray&) = delete;
  ~HostArray() {
    if (items_ != inPlace_) host::MemoryFree(items_);
  }

  size_t Size() const { return size_; }
  T& operator[](size_t i) { return items_[i]; }
  T& Back() { return items_[size_ - 1]; }
  void PopBack() { --size_; }

  // False when the host has no memory for it; the array is then as it was.
  bool PushBack(const T& item) {
    if (size_ == capacity_ && !Grow()) return false;
    items_[size_++] = item;
    return true;
  }

 private:
  bool Grow() {
    if (capacity_ > SIZE_MAX / 2 / sizeof(T)) return false;
    T* grown = static_cast<T*>(host::MemoryAlloc(2 * capacity_ * sizeof(T)));
    if (grown == nullptr) return false;
    for (size_t i = 0; i < size_; ++i) grown[i] = items_[i];
    if (items_ != inPlace_) host::MemoryFree(items_);
    items_ = grown;
    capacity_ *= 2;
    return true;
  }

  T inPlace_[kInPlace];
  T* items_ = inPlace_;
  size_t size_ = 0;
  size_t capacity_ = kInPlace;
};

}  // namespace verdanta
