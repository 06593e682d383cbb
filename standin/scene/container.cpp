/*
 * Stores a node's settings as Values keyed by parameter id. It offers lookup, overwrite and erase,
 * plus typed getters that fall back to a preset value. All the typed getters share one template,
 * GetAs.
 */
#include "standin/scene/container.h"

namespace standin {

const Value* Container::Find(int32_t id) const {
  auto found = entries_.find(id);
  return found == entries_.end() ? nullptr : &found->second;
}

Value* Container::Find(int32_t id) {
  auto found = entries_.find(id);
  return found == entries_.end() ? nullptr : &found->second;
}

void Container::Set(int32_t id, Value value) {
  entries_[id] = std::move(value);
}

bool Container::Erase(int32_t id) {
  return entries_.erase(id) > 0;
}

// The template is defined only here and used only by the getters below, which instantiate it for
// each type.
template <typename T>
T Container::GetAs(int32_t id, T preset) const {
  const Value* value = Find(id);
  // A value of another type counts as absent, so a float stored under an id makes GetInt32 return
  // its preset.
  const T* held = value ? value->Get<T>() : nullptr;
  return held ? *held : preset;
}

double Container::GetFloat(int32_t id, double preset) const {
  return GetAs(id, preset);
}
int32_t Container::GetInt32(int32_t id, int32_t preset) const {
  return GetAs(id, preset);
}
bool Container::GetBool(int32_t id, bool preset) const {
  return GetAs(id, preset);
}
Vector3 Container::GetVector(int32_t id, Vector3 preset) const {
  return GetAs(id, preset);
}

Node* Container::GetLink(int32_t id) const {
  // A default Link stands in for an absent or mistyped entry, so its Target is the result in that
  // case.
  return GetAs(id, Link()).Target();
}

}  // namespace standin
