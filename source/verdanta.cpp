/*
 * Manages the node's life. AllocVerdantaShader places it in host memory, Init stores the default
 * parameters and makes the child shader once, and Free releases that child. Message runs the two
 * copy commands before handing every message to the base.
 */
#include "source/verdanta.h"

#include "host/application_operations.h"
#include "host/scene_operations.h"
#include "source/channel_copy.h"
#include "source/child_gradient.h"
#include "source/default_parameters.h"
#include "source/parameter_table.h"

namespace verdanta {

PluginNode* AllocVerdantaShader() {
  void* memory = host::MemoryAlloc(sizeof(VerdantaShader));
  // A failed allocation returns null before anything is constructed.
  if (memory == nullptr) return nullptr;
  return host::AsPluginNode(new (memory) VerdantaShader());
}

// The child belongs to Free; the prepared gradient goes with the node.
VerdantaShader::~VerdantaShader() = default;

bool VerdantaShader::Init(HostNode* node) {
  HostContainer* settings = host::NodeContainer(node);
  StoreDefaultValues(settings);
  StoreDefaultGradient(settings);
  StoreDefaultSpline(settings);
  childRenderCount = 0;
  host::ScopedDataValue childGradient;
  // childCreated is set even when the allocation failed, so a later Init does not try again until
  // Free clears it.
  if (!childCreated) {
    childShader = host::ShaderNodeAlloc(NODE_TYPE_EDGE_GRADIENT_SHADER);
    if (childShader != nullptr) {
      // Colours the new child's gradient from childColor and the stored falloff default.
      UpdateChildGradient(childShader, childGradient.Get(), childColor,
                          FindParameter(VERDANTA_CHILD_FALLOFF)->value.number);
    }
    childCreated = 1;
  }
  return true;
}

void VerdantaShader::Free(HostNode*) {
  if (childShader != nullptr) {
    host::NodeFree(childShader);
    childShader = nullptr;
  }
  childCreated = 0;
}

bool VerdantaShader::Message(HostNode* node, int32_t type, void* data) {
  if (type == NODE_MESSAGE_COMMAND && data != nullptr) {
    const int32_t command = static_cast<const CommandMessage*>(data)->id.level[0].id;
    if (command == VERDANTA_COPY_TO_BUMP) CopyToChannel(node, MATERIAL_CHANNEL_BUMP);
    if (command == VERDANTA_COPY_TO_DISPLACEMENT) {
      CopyToChannel(node, MATERIAL_CHANNEL_DISPLACEMENT);
    }
  }
  // Every message, the handled commands included, also reaches the base.
  return ShaderBase::Message(node, type, data);
}

}  // namespace verdanta
