/*
 * Implements the scene's host-facing entries: each one turns opaque host handles into the scene
 * objects they stand for (FromHost), forwards to container, value, node, material, layer, shader
 * or description code, and converts results back (ToHost). Every entry traces its call first. A
 * null handle gets a fixed fallback answer. Code that may throw runs inside Guarded, so an
 * exception becomes that fallback or no effect. FillSceneServices writes these entries into the
 * application table, and the layer shader and description libraries are each built once as
 * function-local static tables.
 */
#include "standin/scene/scene_services.h"

#include <new>

#include "standin/controls/call_trace.h"
#include "standin/controls/controls.h"
#include "standin/resources/resource_folder.h"
#include "standin/scene/descriptions.h"
#include "standin/scene/document.h"
#include "standin/scene/handles.h"
#include "standin/scene/layer_shader.h"
#include "standin/scene/material.h"
#include "standin/scene/node_callbacks.h"
#include "standin/scene/shader_render.h"

namespace standin {

namespace {

// Answers what body returns, or fallback if it throws anything at all; being noexcept, no C++
// exception can pass from here to the host.
template <typename Result, typename Body>
Result Guarded(Result fallback, Body body) noexcept {
  try {
    return body();
  } catch (...) {
    return fallback;
  }
}

// Same as above for a body with no result: an exception is dropped, and the call has no effect
// beyond what the body finished before throwing.
template <typename Body>
void Guarded(Body body) noexcept {
  try {
    body();
  } catch (...) {
  }
}

// Used for tracing only: a null id or one of depth 0 traces as 0.
int32_t FirstLevel(const ParamId* id) {
  return id && id->depth >= 1 ? id->level[0].id : 0;
}

// ---------------------------------------------------------------- containers

HostContainer* NodeContainer(HostNode* node) noexcept {
  // The container handed out is the node's own settings, so writes through it change exactly what
  // NodeParamGet and StoredParameter later read.
  Trace("NodeContainer", node);
  return node ? ToHost(&FromHost(node)->settings) : nullptr;
}

double ContainerGetFloat(const HostContainer* container, int32_t id, double preset) noexcept {
  Trace("ContainerGetFloat", container, id, preset);
  // A null container answers the preset, just as Container itself does for an absent entry or one
  // of another type.
  return container ? FromHost(container)->GetFloat(id, preset) : preset;
}

int32_t ContainerGetInt32(const HostContainer* container, int32_t id, int32_t preset) noexcept {
  Trace("ContainerGetInt32", container, id, preset);
  return container ? FromHost(container)->GetInt32(id, preset) : preset;
}

Vector3 ContainerGetVector(const HostContainer* container, int32_t id, Vector3 preset) noexcept {
  Trace("ContainerGetVector", container, id, preset);
  return container ? FromHost(container)->GetVector(id, preset) : preset;
}

const HostDataValue* ContainerGetData(const HostContainer* container, int32_t id) noexcept {
  Trace("ContainerGetData", container, id);
  // Answers the stored value itself, not a copy, or null for a null container or an absent id.
  return container ? ToHost(FromHost(container)->Find(id)) : nullptr;
}

void ContainerSet(HostContainer* container, int32_t id, Value value) {
  // Shared by every setter: a null container is ignored, and an exception from Set is dropped so
  // that the noexcept entries stay noexcept.
  if (container) Guarded([&] { FromHost(container)->Set(id, std::move(value)); });
}

void ContainerSetFloat(HostContainer* container, int32_t id, double value) noexcept {
  Trace("ContainerSetFloat", container, id, value);
  ContainerSet(container, id, value);
}

void ContainerSetInt32(HostContainer* container, int32_t id, int32_t value) noexcept {
  Trace("ContainerSetInt32", container, id, value);
  ContainerSet(container, id, value);
}

void ContainerSetBool(HostContainer* container, int32_t id, HostBool value) noexcept {
  Trace("ContainerSetBool", container, id, value);
  // Converting to bool stores the entry as DATA_TYPE_BOOL rather than INT32; any nonzero HostBool,
  // for example 2, becomes true.
  ContainerSet(container, id, value != 0);
}

void ContainerSetVector(HostContainer* container, int32_t id, Vector3 value) noexcept {
  Trace("ContainerSetVector", container, id, value);
  ContainerSet(container, id, value);
}

// An empty value clears the entry; a null one changes nothing.
void ContainerSetData(HostContainer* container, int32_t id, const HostDataValue* value) noexcept {
  Trace("ContainerSetData", container, id, value);
  if (!container || !value) return;
  if (FromHost(value)->IsNone()) {
    FromHost(container)->Erase(id);
  } else {
    // The caller's value is copied into the container, and the caller keeps its own value.
    ContainerSet(container, id, *FromHost(value));
  }
}

void ContainerSetLink(HostContainer* container, int32_t id, HostNode* target) noexcept {
  Trace("ContainerSetLink", container, id, target);
  // A null target builds an empty Link, so the entry is still stored as a link, and its Target
  // answers null.
  ContainerSet(container, id, Link(FromHost(target)));
}

// ---------------------------------------------------------------- data values

HostDataValue* DataAlloc() noexcept {
  Trace("DataAlloc");
  // With nothrow new, a failed allocation answers null instead of throwing; a new value holds
  // nothing and reports DATA_TYPE_NONE.
  return ToHost(new (std::nothrow) Value());
}

void DataFree(HostDataValue* value) noexcept {
  Trace("DataFree", value);
  // Counterpart of DataAlloc; each value it handed out must be freed here once.
  delete FromHost(value);
}

int32_t DataType(const HostDataValue* value) noexcept {
  Trace("DataType", value);
  // A null handle reports the same type as an empty value.
  return value ? FromHost(value)->DataType() : DATA_TYPE_NONE;
}

void* DataCustom(const HostDataValue* value, int32_t type) noexcept {
  Trace("DataCustom", value, type);
  // The handle is const, but Custom hands back a writable pointer into the value; it is null
  // unless the value holds exactly that custom type.
  return value ? const_cast<Value*>(FromHost(value))->Custom(type) : nullptr;
}

HostBool DataSetCustom(HostDataValue* value, int32_t type, const void* data) noexcept {
  Trace("DataSetCustom", value, type, data);
  // The && short-circuit keeps Guarded from running on a null handle; Value::SetCustom refuses
  // null data and non-custom types.
  return value && Guarded(false, [&] { return FromHost(value)->SetCustom(type, data); });
}

HostBool DataMakeCustom(HostDataValue* value, int32_t type) noexcept {
  Trace("DataMakeCustom", value, type);
  return value && Guarded(false, [&] { return FromHost(value)->MakeCustom(type); });
}

// ---------------------------------------------------------------- nodes

// Only one-level ids name a stored value.
const Value* StoredParameter(const HostNode* node, const ParamId* id) {
  if (!node || !id || id->depth != 1) return nullptr;
  // Reads the same settings container that NodeContainer exposes.
  return FromHost(node)->settings.Find(id->level[0].id);
}

HostBool NodeParamGet(HostNode* node, const ParamId* id, HostDataValue* value,
                      int32_t flags) noexcept {
  Trace("NodeParamGet", node, FirstLevel(id), flags);
  const Value* stored = StoredParameter(node, id);
  // Answers false for a null node, id or destination, an id deeper than one level, or no stored
  // entry, and leaves the destination untouched.
  if (!stored || !value) return false;
  // Copying a gradient or spline allocates and may throw; in that case the answer is false.
  return Guarded(false, [&] {
    *FromHost(value) = *stored;
    return true;
  });
}

HostBool NodeParamSet(HostNode* node, const ParamId* id, const HostDataValue* value,
                      int32_t flags) noexcept {
  Trace("NodeParamSet", node, FirstLevel(id), flags);
  // An empty value is refused rather than erasing the entry, unlike ContainerSetData; an id of
  // depth 2 is refused too.
  if (!node || !id || id->depth != 1 || !value || FromHost(value)->IsNone()) return false;
  return Guarded(false, [&] {
    FromHost(node)->settings.Set(id->level[0].id, *FromHost(value));
    return true;
  });
}

int32_t NodeType(const HostNode* node) noexcept {
  Trace("NodeType", node);
  return node ? FromHost(node)->type : 0;
}

HostNode* NodeOwner(const HostNode* node) noexcept {
  Trace("NodeOwner", node);
  return node ? ToHost(FromHost(node)->owner) : nullptr;
}

HostDocument* NodeDocument(const HostNode* node) noexcept {
  Trace("NodeDocument", node);
  return node ? ToHost(FromHost(node)->document) : nullptr;
}

HostBool NodeMessage(HostNode* node, int32_t type, void* data) noexcept {
  Trace("NodeMessage", node, type, data);
  if (!node) return false;
  Node& receiver = *FromHost(node);
  // Records the message in the node's document only when the node has one; a failing record still
  // lets the message reach CallMessage, whose answer is returned.
  if (receiver.document) {
    Guarded([&] { receiver.document->Record(SceneEvent::Message(&receiver, type)); });
  }
  return CallMessage(receiver, type, data);
}

bool CreationRefused(int32_t type) {
  // The test controls can refuse every creation, or only the listed types; this is checked before
  // anything is allocated.
  return Controls().failAllNodeCreation || Controls().failNodeTypes.count(type) > 0;
}

HostNode* ShaderNodeAlloc(int32_t type) noexcept {
  Trace("ShaderNodeAlloc", type);
  // Refused or non-shader types answer null; releasing the unique_ptr leaves the host owning the
  // node until NodeFree.
  if (CreationRefused(type) || !IsShaderType(type)) return nullptr;
  return Guarded<HostNode*>(nullptr, [&] { return ToHost(Node::Create(type).release()); });
}

HostNode* NodeClone(const HostNode* node, int32_t flags, void* translationMap) noexcept {
  Trace("NodeClone", node, flags, translationMap);
  // Refusal is judged by the source node's type; flags and translationMap are only traced.
  if (!node || CreationRefused(FromHost(node)->type)) return nullptr;
  return Guarded<HostNode*>(nullptr, [&] { return ToHost(CloneNode(*FromHost(node)).release()); });
}

void NodeFree(HostNode* node) noexcept {
  Trace("NodeFree", node);
  // Releases nodes from both ShaderNodeAlloc and NodeClone through DestroyNode.
  DestroyNode(FromHost(node));
}

// ---------------------------------------------------------------- materials and links

HostChannel* MaterialChannelEntry(HostNode* material, int32_t channel) noexcept {
  Trace("MaterialChannel", material, channel);
  // The table member shares the scene function's name MaterialChannel, hence this entry's
  // different name; a null material answers a null channel.
  return material ? ToHost(MaterialChannel(*FromHost(material), channel)) : nullptr;
}

HostNode* ChannelShaderEntry(const HostChannel* channel) noexcept {
  Trace("ChannelShader", channel);
  return channel ? ToHost(ChannelShader(*FromHost(channel))) : nullptr;
}

void MaterialInsertShader(HostNode* material, HostNode* shader, HostNode* predecessor) noexcept {
  Trace("MaterialInsertShader", material, shader, predecessor);
  if (!material || !shader) return;
  // The material and the shader are required, and the predecessor is passed on even when null; an
  // exception during insertion is dropped.
  Guarded([&] { InsertShader(*FromHost(material), *FromHost(shader), FromHost(predecessor)); });
}

void MaterialRefresh(HostNode* material, HostBool shaders, HostBool preview) noexcept {
  Trace("MaterialRefresh", material, shaders, preview);
  // A refresh is only recorded as an event in the material's document, so a material outside any
  // document ignores it.
  if (!material || !FromHost(material)->document) return;
  Node& refreshed = *FromHost(material);
  Guarded([&] {
    refreshed.document->Record(SceneEvent::Refresh(&refreshed, shaders != 0, preview != 0));
  });
}

// A link resolves to a live node of the document asked about (any, for no document) whose
// type passes the filter (0 passes every type).
HostNode* LinkTarget(const HostLink* link, HostDocument* document, int32_t typeFilter) noexcept {
  Trace("LinkTarget", link, document, typeFilter);
  Node* target = link ? FromHost(link)->Target() : nullptr;
  // For example, a link to a live node of one document, asked about with another document, answers
  // null.
  if (!target || (document && target->document != FromHost(document))) return nullptr;
  if (typeFilter != 0 && target->type != typeFilter) return nullptr;
  return ToHost(target);
}

Matrix34 ObjectMatrix(const HostNode* object) noexcept {
  Trace("ObjectMatrix", object);
  // A null object answers the identity matrix; the body only reads the stored matrix.
  return object ? FromHost(object)->globalMatrix : IdentityMatrix();
}

// ---------------------------------------------------------------- render-time services

HostBool ColorQuery(void* queryContext) noexcept {
  Trace("ColorQuery", queryContext);
  // The context is read as a ColorQueryContext, and keepColors decides the answer.
  return queryContext && static_cast<const ColorQueryContext*>(queryContext)->keepColors;
}

int32_t ChildShaderInitRender(HostNode* shader, const RenderSetup* setup) noexcept {
  Trace("ChildShaderInitRender", shader, setup);
  // A null shader answers 0, a null setup is replaced by a value-initialized RenderSetup, and an
  // exception answers -1; a layer shader answers the first nonzero answer of the shaders below it.
  if (!shader) return 0;
  RenderSetup plain{};
  return Guarded(-1, [&] { return ShaderInitRender(*FromHost(shader), setup ? *setup : plain); });
}

Vector3 ChildShaderSample(HostNode* shader, const ChannelSample* sample) noexcept {
  Trace("ChildShaderSample", shader, sample);
  // Black for a null shader or sample; this call is not guarded.
  if (!shader || !sample) return {0, 0, 0};
  return ShaderSample(*FromHost(shader), *sample);
}

void ChildShaderFreeRender(HostNode* shader) noexcept {
  Trace("ChildShaderFreeRender", shader);
  if (shader) ShaderFreeRender(*FromHost(shader));
}

// ---------------------------------------------------------------- layer shader library

HostLayer* LayerFirst(HostNode* layerShader) noexcept {
  Trace("LayerFirst", layerShader);
  // Iterate by calling LayerFirst, then LayerNext on each layer until it answers null; a null
  // handle ends the walk at once.
  return layerShader ? ToHost(FirstLayer(*FromHost(layerShader))) : nullptr;
}

HostLayer* LayerNext(HostLayer* layer) noexcept {
  Trace("LayerNext", layer);
  return layer ? ToHost(NextLayer(*FromHost(layer))) : nullptr;
}

int32_t LayerKind(const HostLayer* layer) noexcept {
  Trace("LayerKind", layer);
  return layer ? FromHost(layer)->kind : 0;
}

HostBool LayerParam(const HostLayer* layer, int32_t id, HostDataValue* value) noexcept {
  Trace("LayerParam", layer, id, value);
  // Copies the layer's own stored parameter; the answer is false when the layer, the entry or the
  // destination is missing, or the copy throws.
  const Value* stored = layer ? FromHost(layer)->parameters.Find(id) : nullptr;
  if (!stored || !value) return false;
  return Guarded(false, [&] {
    *FromHost(value) = *stored;
    return true;
  });
}

// ---------------------------------------------------------------- description library

HostBool DescriptionRegister(int32_t id, const char* name, HostResource* resources) noexcept {
  // A null name is traced as an empty string, then refused.
  Trace("DescriptionRegister", id, std::string(name ? name : ""), resources);
  if (!name) return false;
  return Guarded(false, [&] {
    // The resources handle is reinterpreted as a ResourceFolder without any check.
    return RegisterDescription(id, name, reinterpret_cast<const ResourceFolder*>(resources));
  });
}

HostBool DescriptionLoad(HostDescription* description, int32_t type) noexcept {
  Trace("DescriptionLoad", description, type);
  return description && Guarded(false, [&] { return FromHost(description)->Load(type); });
}

const ParamId* DescriptionFilter(const HostDescription* description) noexcept {
  Trace("DescriptionFilter", description);
  return description ? FromHost(description)->Filter() : nullptr;
}

HostContainer* DescriptionEntry(HostDescription* description, const ParamId* id) noexcept {
  Trace("DescriptionEntry", description, FirstLevel(id));
  if (!description || !id) return nullptr;
  // Answers null for a null description or id; otherwise the description's own entry is handed
  // out.
  return ToHost(FromHost(description)->Entry(*id));
}

HostBool ParamIdWithinEntry(const ParamId* id, const ParamId* filter) noexcept {
  Trace("ParamIdWithin", FirstLevel(id), FirstLevel(filter));
  // False when either id is null; otherwise ParamIdWithin decides.
  return id && filter && ParamIdWithin(*id, *filter);
}

}  // namespace

// Only scene entries are written here; the layer and description entries live in their own tables
// below.
void FillSceneServices(HostApplicationTable& table) {
  table.NodeContainer = NodeContainer;
  table.ContainerGetFloat = ContainerGetFloat;
  table.ContainerGetInt32 = ContainerGetInt32;
  table.ContainerGetVector = ContainerGetVector;
  table.ContainerGetData = ContainerGetData;
  table.ContainerSetFloat = ContainerSetFloat;
  table.ContainerSetInt32 = ContainerSetInt32;
  table.ContainerSetBool = ContainerSetBool;
  table.ContainerSetVector = ContainerSetVector;
  table.ContainerSetData = ContainerSetData;
  table.ContainerSetLink = ContainerSetLink;
  table.DataAlloc = DataAlloc;
  table.DataFree = DataFree;
  table.DataType = DataType;
  table.DataCustom = DataCustom;
  table.DataSetCustom = DataSetCustom;
  table.DataMakeCustom = DataMakeCustom;
  table.NodeParamGet = NodeParamGet;
  table.NodeParamSet = NodeParamSet;
  table.NodeType = NodeType;
  table.NodeOwner = NodeOwner;
  table.NodeDocument = NodeDocument;
  table.NodeMessage = NodeMessage;
  table.ShaderNodeAlloc = ShaderNodeAlloc;
  table.NodeClone = NodeClone;
  table.NodeFree = NodeFree;
  table.MaterialChannel = MaterialChannelEntry;
  table.ChannelShader = ChannelShaderEntry;
  table.MaterialInsertShader = MaterialInsertShader;
  table.MaterialRefresh = MaterialRefresh;
  table.LinkTarget = LinkTarget;
  table.ObjectMatrix = ObjectMatrix;
  table.ColorQuery = ColorQuery;
  table.ChildShaderInitRender = ChildShaderInitRender;
  table.ChildShaderSample = ChildShaderSample;
  table.ChildShaderFreeRender = ChildShaderFreeRender;
}

const LayerShaderLibrary& LayerShaderLibraryTable() {
  // Built on first call, which C++ makes thread-safe for function-local statics; its first field
  // holds the table's own size.
  static const LayerShaderLibrary table = {sizeof(LayerShaderLibrary), LayerFirst, LayerNext,
                                           LayerKind, LayerParam};
  return table;
}

const DescriptionLibrary& DescriptionLibraryTable() {
  // Same pattern as above: the leading size field, then the five description entries in
  // declaration order.
  static const DescriptionLibrary table = {
      sizeof(DescriptionLibrary), DescriptionRegister, DescriptionLoad,
      DescriptionFilter,          DescriptionEntry,    ParamIdWithinEntry};
  return table;
}

}  // namespace standin
