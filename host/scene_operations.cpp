/*
 * Wraps each host scene operation in a free function. The function fetches its entry from the
 * application table through ApplicationEntry on every call, checks that entry and the handles it
 * needs for null, and only then forwards the call. Each fallback is fixed per function: the
 * caller's preset for typed container reads, nullptr for handles, DATA_TYPE_NONE or 0 for types,
 * and false for host answers, where any non-zero answer counts as true. Nothing is cached or
 * shared between calls. The setters share one template that takes a pointer to the table member.
 */
#include "host/scene_operations.h"

#include "host/host_interface.h"

namespace host {

using Table = HostApplicationTable;

// The entry is fetched anew on each call. Neither this function nor any other here keeps it.
HostContainer* NodeContainer(HostNode* node) {
  auto container = ApplicationEntry(&Table::NodeContainer);
  return container != nullptr && node != nullptr ? container(node) : nullptr;
}

// Without the entry or a container the preset comes back unchanged, so ContainerGet(nullptr, id,
// 0.5) returns 0.5.
double ContainerGet(const HostContainer* container, int32_t id, double preset) {
  auto get = ApplicationEntry(&Table::ContainerGetFloat);
  return get != nullptr && container != nullptr ? get(container, id, preset) : preset;
}

int32_t ContainerGet(const HostContainer* container, int32_t id, int32_t preset) {
  auto get = ApplicationEntry(&Table::ContainerGetInt32);
  return get != nullptr && container != nullptr ? get(container, id, preset) : preset;
}

Vector3 ContainerGet(const HostContainer* container, int32_t id, Vector3 preset) {
  auto get = ApplicationEntry(&Table::ContainerGetVector);
  return get != nullptr && container != nullptr ? get(container, id, preset) : preset;
}

// Unlike the typed reads there is no preset; a missing entry or container yields nullptr, which
// callers must check.
const HostDataValue* ContainerGet(const HostContainer* container, int32_t id) {
  auto get = ApplicationEntry(&Table::ContainerGetData);
  return get != nullptr && container != nullptr ? get(container, id) : nullptr;
}

namespace {

// Value is deduced from both the member pointer and the argument, so the argument's type must
// match the entry's third parameter exactly or the call does not compile.
template <typename Value>
void Set(void (*Table::*entry)(HostContainer*, int32_t, Value), HostContainer* container,
         int32_t id, Value value) {
  auto set = ApplicationEntry(entry);
  if (set != nullptr && container != nullptr) set(container, id, value);
}

}  // namespace

void ContainerSet(HostContainer* container, int32_t id, double value) {
  Set(&Table::ContainerSetFloat, container, id, value);
}

void ContainerSet(HostContainer* container, int32_t id, int32_t value) {
  Set(&Table::ContainerSetInt32, container, id, value);
}

void ContainerSet(HostContainer* container, int32_t id, bool value) {
  // The cast is needed because a plain bool would deduce a Value that conflicts with the HostBool
  // in the entry's type.
  Set(&Table::ContainerSetBool, container, id, static_cast<HostBool>(value));
}

void ContainerSet(HostContainer* container, int32_t id, Vector3 value) {
  Set(&Table::ContainerSetVector, container, id, value);
}

void ContainerSet(HostContainer* container, int32_t id, const HostDataValue* value) {
  // A null value is dropped before the entry is even looked up, so nothing is written to the
  // container.
  if (value != nullptr) Set(&Table::ContainerSetData, container, id, value);
}

void ContainerSet(HostContainer* container, int32_t id, HostNode* linkTarget) {
  // Only a null container stops the call; a null link target is still handed to the host.
  Set(&Table::ContainerSetLink, container, id, linkTarget);
}

HostDataValue* DataAlloc() {
  auto alloc = ApplicationEntry(&Table::DataAlloc);
  // The value belongs to the caller until it goes back through DataFree; ScopedDataValue pairs the
  // two.
  return alloc != nullptr ? alloc() : nullptr;
}

void DataFree(HostDataValue* value) {
  auto release = ApplicationEntry(&Table::DataFree);
  if (release != nullptr && value != nullptr) release(value);
}

int32_t DataType(const HostDataValue* value) {
  auto type = ApplicationEntry(&Table::DataType);
  return type != nullptr && value != nullptr ? type(value) : DATA_TYPE_NONE;
}

void* DataCustom(const HostDataValue* value, int32_t type) {
  auto custom = ApplicationEntry(&Table::DataCustom);
  return custom != nullptr && value != nullptr ? custom(value, type) : nullptr;
}

bool DataSetCustom(HostDataValue* value, int32_t type, const void* data) {
  auto set = ApplicationEntry(&Table::DataSetCustom);
  // True only when the entry exists, the value is non-null and the host answers non-zero; data
  // itself is not checked and is passed on as given.
  return set != nullptr && value != nullptr && set(value, type, data) != 0;
}

bool DataMakeCustom(HostDataValue* value, int32_t type) {
  auto make = ApplicationEntry(&Table::DataMakeCustom);
  return make != nullptr && value != nullptr && make(value, type) != 0;
}

ParamId OneLevelParamId(int32_t id, int32_t type) {
  // The braces zero every field, so after depth 1 only level[0] carries an id, type and creator,
  // and any deeper level stays zero.
  ParamId paramId = {};
  paramId.depth = 1;
  paramId.level[0].id = id;
  paramId.level[0].type = type;
  paramId.level[0].creator = PARAM_CREATOR_ANY;
  return paramId;
}

bool NodeParamGet(HostNode* node, const ParamId& id, HostDataValue* value) {
  auto get = ApplicationEntry(&Table::NodeParamGet);
  // A null value gives false without asking the host, so a ScopedDataValue whose allocation failed
  // makes reads and writes fail quietly.
  return get != nullptr && node != nullptr && value != nullptr &&
         get(node, &id, value, HOST_FLAGS_NONE) != 0;
}

bool NodeParamSet(HostNode* node, const ParamId& id, const HostDataValue* value) {
  auto set = ApplicationEntry(&Table::NodeParamSet);
  return set != nullptr && node != nullptr && value != nullptr &&
         set(node, &id, value, HOST_FLAGS_NONE) != 0;
}

int32_t NodeType(const HostNode* node) {
  auto type = ApplicationEntry(&Table::NodeType);
  // 0 stands for no node or no entry, so comparing the result with a real type id fails in either
  // case.
  return type != nullptr && node != nullptr ? type(node) : 0;
}

HostNode* NodeOwner(const HostNode* node) {
  auto owner = ApplicationEntry(&Table::NodeOwner);
  return owner != nullptr && node != nullptr ? owner(node) : nullptr;
}

HostDocument* NodeDocument(const HostNode* node) {
  auto document = ApplicationEntry(&Table::NodeDocument);
  return document != nullptr && node != nullptr ? document(node) : nullptr;
}

bool NodeMessage(HostNode* node, int32_t type, void* data) {
  auto send = ApplicationEntry(&Table::NodeMessage);
  return send != nullptr && node != nullptr && send(node, type, data) != 0;
}

HostNode* ShaderNodeAlloc(int32_t type) {
  auto alloc = ApplicationEntry(&Table::ShaderNodeAlloc);
  return alloc != nullptr ? alloc(type) : nullptr;
}

HostNode* NodeClone(const HostNode* node) {
  auto clone = ApplicationEntry(&Table::NodeClone);
  // The clone is asked for with no flags and a null third argument; the caller owns the result
  // until it is given to a material or NodeFree.
  return clone != nullptr && node != nullptr ? clone(node, HOST_FLAGS_NONE, nullptr) : nullptr;
}

void NodeFree(HostNode* node) {
  auto release = ApplicationEntry(&Table::NodeFree);
  if (release != nullptr && node != nullptr) release(node);
}

HostChannel* MaterialChannel(HostNode* material, int32_t channel) {
  auto find = ApplicationEntry(&Table::MaterialChannel);
  return find != nullptr && material != nullptr ? find(material, channel) : nullptr;
}

HostNode* ChannelShader(const HostChannel* channel) {
  auto shader = ApplicationEntry(&Table::ChannelShader);
  return shader != nullptr && channel != nullptr ? shader(channel) : nullptr;
}

void MaterialInsertShader(HostNode* material, HostNode* shader) {
  auto insert = ApplicationEntry(&Table::MaterialInsertShader);
  // Nothing happens unless both handles are non-null; the third argument is always nullptr.
  if (insert != nullptr && material != nullptr && shader != nullptr) {
    insert(material, shader, nullptr);
  }
}

void MaterialRefresh(HostNode* material) {
  auto refresh = ApplicationEntry(&Table::MaterialRefresh);
  if (refresh != nullptr && material != nullptr) refresh(material, 1, 1);
}

HostNode* LinkTarget(const HostLink* link, HostDocument* document) {
  auto target = ApplicationEntry(&Table::LinkTarget);
  // The document may be null and is passed on; NODE_TYPE_ANY lets any kind of node be the target.
  return target != nullptr && link != nullptr ? target(link, document, NODE_TYPE_ANY) : nullptr;
}

bool ColorQuery(void* queryContext) {
  auto query = ApplicationEntry(&Table::ColorQuery);
  // The context is not checked for null; only a missing entry gives false without a call.
  return query != nullptr && query(queryContext) != 0;
}

}  // namespace host
