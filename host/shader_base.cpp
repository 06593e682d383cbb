/*
 * Gives each ShaderBase virtual its default answer and routes the host's callback table to those
 * virtuals. Each free function in the anonymous namespace takes the PluginNode pointer the host
 * passes back and reinterprets it as the ShaderBase object that allocate produced. It then calls
 * the matching virtual and turns a bool answer into a HostBool of 1 or 0, while integers, vectors
 * and pointers pass through unchanged. FillNodeRegistration writes the record that points the host
 * at these functions. Destruction takes the same route: the Destruct callback deletes through the
 * virtual destructor, and the class's operator delete hands the memory to MemoryFree.
 */
#include "host/shader_base.h"

#include "host/application_operations.h"
#include "host/scene_operations.h"

namespace host {

// This runs after the whole destructor chain. It gives the block back to the host through
// MemoryFree, matching the placement new that put the object in host memory.
void ShaderBase::operator delete(void* memory) {
  MemoryFree(memory);
}

// Virtual, so the delete in Destruct runs the derived type's destructor first.
ShaderBase::~ShaderBase() = default;
// Succeeding by default lets a type without its own Init be created.
bool ShaderBase::Init(HostNode*) {
  return true;
}
void ShaderBase::Free(HostNode*) {}
// Reports success without touching the stream, so a type with no stored data loads and saves as
// empty.
bool ShaderBase::ReadStored(HostNode*, void*, int32_t) {
  return true;
}
bool ShaderBase::WriteStored(HostNode*, void*) {
  return true;
}
bool ShaderBase::CopyInto(ShaderBase*, HostNode*, HostNode*, int32_t, void*) {
  return true;
}
bool ShaderBase::Message(HostNode*, int32_t, void*) {
  return true;
}
void ShaderBase::ExplainParameter(HostNode*, const ParamId*, HostString*) {}
HostDocument* ShaderBase::ResolveDocument(HostNode*) {
  return nullptr;
}
// The default stored range is 0 to 1, the pair the base test checks.
VersionRange ShaderBase::StoredVersions(HostNode*) {
  return VersionRange{0, 1};
}
// False tells the host that no translation was made; result is left untouched.
bool ShaderBase::TranslateId(HostNode*, const ParamId*, ParamId*) {
  return false;
}
// False: nothing was added to the description here.
bool ShaderBase::BuildDescription(HostNode*, HostDescription*, int32_t*) {
  return false;
}
// Both report success while leaving the value and flags as they came.
bool ShaderBase::GetParameter(HostNode*, const ParamId*, HostDataValue*, int32_t*) {
  return true;
}
bool ShaderBase::SetParameter(HostNode*, const ParamId*, const HostDataValue*, int32_t*) {
  return true;
}
bool ShaderBase::IsParameterEnabled(HostNode*, const ParamId*, const HostDataValue*,
                                    const HostContainer*) {
  return true;
}
bool ShaderBase::HasOwnHelp(HostNode*, const ParamId*) {
  return false;
}
bool ShaderBase::CompareParameter(HostNode*, const ParamId*, const HostDataValue*,
                                  const HostDataValue*) {
  return false;
}
// The only default that acts: it sends the message to target, so the answer is false when target
// is null or the host lacks NodeMessage.
bool ShaderBase::ForwardMessage(HostNode*, HostNode* target, int32_t type, void* data) {
  return NodeMessage(target, type, data);
}
// The default marker colour is black.
Vector3 ShaderBase::MarkerColor(HostNode*) {
  return Vector3{0, 0, 0};
}
bool ShaderBase::AcceptsDocument(HostNode*, HostDocument*) {
  return true;
}
// 0 is the default render answer; the derived type returns its own code.
int32_t ShaderBase::InitRender(HostNode*, const RenderSetup*) {
  return 0;
}
void ShaderBase::FreeRender(HostNode*) {}
Vector3 ShaderBase::Output(HostNode*, const ChannelSample*) {
  return Vector3{0, 0, 0};
}
int32_t ShaderBase::GetRenderInfo(HostNode*) {
  return 0;
}
int32_t ShaderBase::BranchCount(HostNode*) {
  return 0;
}
int32_t ShaderBase::CacheHint(HostNode*) {
  return 0;
}
int32_t ShaderBase::SubsampleHint(HostNode*) {
  return 0;
}
void ShaderBase::BeginEdit(HostNode*) {}
void ShaderBase::EndEdit(HostNode*) {}
bool ShaderBase::IsBaked(HostNode*) {
  return false;
}

namespace {

// The host's boolean is an integer, so true becomes exactly 1 and false 0, the values the base
// test compares with.
HostBool Answer(bool value) {
  return value ? 1 : 0;
}

// The host's callback table, routed to the virtual functions of the object behind `self`.
void Destruct(PluginNode* self) {
  // Runs the derived destructor through the virtual one, then ShaderBase::operator delete frees
  // the memory; self is dangling afterwards.
  delete AsShader(self);
}
HostBool Init(PluginNode* self, HostNode* node) {
  // Each callback below trusts self to be a ShaderBase made by the registered allocate; the cast
  // checks nothing.
  return Answer(AsShader(self)->Init(node));
}
void Free(PluginNode* self, HostNode* node) {
  AsShader(self)->Free(node);
}
HostBool ReadStored(PluginNode* self, HostNode* node, void* stream, int32_t level) {
  return Answer(AsShader(self)->ReadStored(node, stream, level));
}
HostBool WriteStored(PluginNode* self, HostNode* node, void* stream) {
  return Answer(AsShader(self)->WriteStored(node, stream));
}
HostBool CopyInto(PluginNode* self, PluginNode* dest, HostNode* node, HostNode* destNode,
                  int32_t flags, void* translationMap) {
  // The destination is converted too, so both objects must come from this node type's allocate.
  return Answer(AsShader(self)->CopyInto(AsShader(dest), node, destNode, flags, translationMap));
}
HostBool Message(PluginNode* self, HostNode* node, int32_t type, void* data) {
  return Answer(AsShader(self)->Message(node, type, data));
}
void ExplainParameter(PluginNode* self, HostNode* node, const ParamId* id, HostString* text) {
  AsShader(self)->ExplainParameter(node, id, text);
}
HostDocument* ResolveDocument(PluginNode* self, HostNode* node) {
  return AsShader(self)->ResolveDocument(node);
}
VersionRange StoredVersions(PluginNode* self, HostNode* node) {
  // The range is returned by value as the virtual made it.
  return AsShader(self)->StoredVersions(node);
}
HostBool TranslateId(PluginNode* self, HostNode* node, const ParamId* id, ParamId* result) {
  return Answer(AsShader(self)->TranslateId(node, id, result));
}
HostBool BuildDescription(PluginNode* self, HostNode* node, HostDescription* description,
                          int32_t* flags) {
  return Answer(AsShader(self)->BuildDescription(node, description, flags));
}
HostBool GetParameter(PluginNode* self, HostNode* node, const ParamId* id, HostDataValue* value,
                      int32_t* flags) {
  return Answer(AsShader(self)->GetParameter(node, id, value, flags));
}
HostBool SetParameter(PluginNode* self, HostNode* node, const ParamId* id,
                      const HostDataValue* value, int32_t* flags) {
  return Answer(AsShader(self)->SetParameter(node, id, value, flags));
}
HostBool IsParameterEnabled(PluginNode* self, HostNode* node, const ParamId* id,
                            const HostDataValue* value, const HostContainer* item) {
  return Answer(AsShader(self)->IsParameterEnabled(node, id, value, item));
}
HostBool HasOwnHelp(PluginNode* self, HostNode* node, const ParamId* id) {
  return Answer(AsShader(self)->HasOwnHelp(node, id));
}
HostBool CompareParameter(PluginNode* self, HostNode* node, const ParamId* id,
                          const HostDataValue* a, const HostDataValue* b) {
  return Answer(AsShader(self)->CompareParameter(node, id, a, b));
}
HostBool ForwardMessage(PluginNode* self, HostNode* node, HostNode* target, int32_t type,
                        void* data) {
  return Answer(AsShader(self)->ForwardMessage(node, target, type, data));
}
Vector3 MarkerColor(PluginNode* self, HostNode* node) {
  return AsShader(self)->MarkerColor(node);
}
HostBool AcceptsDocument(PluginNode* self, HostNode* node, HostDocument* document) {
  return Answer(AsShader(self)->AcceptsDocument(node, document));
}
int32_t InitRender(PluginNode* self, HostNode* node, const RenderSetup* setup) {
  // Integer answers such as this render code are passed on raw, not through Answer.
  return AsShader(self)->InitRender(node, setup);
}
void FreeRender(PluginNode* self, HostNode* node) {
  AsShader(self)->FreeRender(node);
}
Vector3 Output(PluginNode* self, HostNode* node, const ChannelSample* sample) {
  // Called per sample during a render, between InitRender and FreeRender on the same node.
  return AsShader(self)->Output(node, sample);
}
int32_t GetRenderInfo(PluginNode* self, HostNode* node) {
  return AsShader(self)->GetRenderInfo(node);
}
int32_t BranchCount(PluginNode* self, HostNode* node) {
  return AsShader(self)->BranchCount(node);
}
int32_t CacheHint(PluginNode* self, HostNode* node) {
  return AsShader(self)->CacheHint(node);
}
int32_t SubsampleHint(PluginNode* self, HostNode* node) {
  return AsShader(self)->SubsampleHint(node);
}
void BeginEdit(PluginNode* self, HostNode* node) {
  AsShader(self)->BeginEdit(node);
}
void EndEdit(PluginNode* self, HostNode* node) {
  AsShader(self)->EndEdit(node);
}
HostBool IsBaked(PluginNode* self, HostNode* node) {
  return Answer(AsShader(self)->IsBaked(node));
}

}  // namespace

void FillNodeRegistration(NodeRegistration* registration, PluginNode* (*allocate)(),
                          int32_t infoFlags, int32_t diskLevel) {
  *registration = NodeRegistration{};
  // The record was zeroed just before, so every field and callback slot not set below stays zero.
  registration->size = sizeof(NodeRegistration);
  registration->Allocate = allocate;
  registration->infoFlags = infoFlags;
  registration->diskLevel = diskLevel;
  // The callback table carries its own size, set apart from the record's.
  registration->callbacks.size = sizeof(NodeCallbacks);
// For each entry in the callback list, the slot takes the function of the same name defined above.
// A slot added to the list therefore needs a function of that name in this file.
#define VERDANTA_ROUTE_CALLBACK(result, name, parameters) registration->callbacks.name = name;
  NODE_CALLBACK_ENTRIES(VERDANTA_ROUTE_CALLBACK)
#undef VERDANTA_ROUTE_CALLBACK
}

}  // namespace host
