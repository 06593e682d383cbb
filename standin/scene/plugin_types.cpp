/*
 * Keeps the registry of plug-in node types in a map local to one function, keyed by type id.
 * Registration stores a copy of the module's record in which every byte and callback entry beyond
 * the sizes the module declared is zero.
 */
#include "standin/scene/plugin_types.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace standin {

namespace {

std::map<int32_t, std::shared_ptr<const PluginType>>& Registry() {
  static std::map<int32_t, std::shared_ptr<const PluginType>> types;
  return types;
}

size_t Clamped(int32_t size, size_t limit) {
  // Negative sizes count as 0 and sizes above the struct are capped, so a bad size never reads
  // past either record.
  return std::min(static_cast<size_t>(std::max(size, 0)), limit);
}

NodeRegistration CopyRegistration(const NodeRegistration& given) {
  NodeRegistration copy{};
  std::memcpy(&copy, &given, Clamped(given.size, sizeof copy));
  constexpr size_t kFirstEntry = offsetof(NodeCallbacks, Destruct);
  constexpr size_t kEntrySize = sizeof copy.callbacks.Destruct;
  size_t tableSize = Clamped(copy.callbacks.size, sizeof copy.callbacks);
  // Only whole entries inside the declared table count, so a table that ends half way through an
  // entry drops that entry.
  size_t kept = tableSize > kFirstEntry ? (tableSize - kFirstEntry) / kEntrySize : 0;
  auto* table = reinterpret_cast<unsigned char*>(&copy.callbacks);
  size_t keptEnd = kFirstEntry + kept * kEntrySize;
  // Zeroes from the first dropped entry to the table's end, including anything the record-level
  // copy brought in.
  std::memset(table + keptEnd, 0, sizeof copy.callbacks - keptEnd);
  return copy;
}

}  // namespace

bool RegisterPluginType(int32_t id, std::string name, const NodeRegistration& registration,
                        int32_t apiVersion) {
  // Built-in ids and ids already registered are refused before anything is copied.
  if (IsBuiltInType(id) || Registry().count(id)) return false;
  auto type = std::make_shared<PluginType>();
  type->id = id;
  type->name = std::move(name);
  type->registration = CopyRegistration(registration);
  type->apiVersion = apiVersion;
  // Checked on the copy, so a record too short to contain the allocator is refused as well.
  if (!type->registration.Allocate) return false;
  Registry()[id] = std::move(type);
  return true;
}

std::shared_ptr<const PluginType> FindPluginType(int32_t id) {
  auto found = Registry().find(id);
  return found == Registry().end() ? nullptr : found->second;
}

void ClearPluginTypes() {
  Registry().clear();
}

bool IsBuiltInType(int32_t type) {
  return type == NODE_TYPE_STANDARD_MATERIAL || type == NODE_TYPE_LAYER_SHADER ||
         type == NODE_TYPE_EDGE_GRADIENT_SHADER || type == NODE_TYPE_SPHERE_OBJECT;
}

bool IsShaderType(int32_t type) {
  return type == NODE_TYPE_LAYER_SHADER || type == NODE_TYPE_EDGE_GRADIENT_SHADER ||
         FindPluginType(type) != nullptr;
}

}  // namespace standin
