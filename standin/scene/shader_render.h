// Rendering any shader node: a plug-in through its callbacks, the edge gradient and the layer
// shader by the host itself. A layer shader prepares, samples and releases every shader below
// it once, however often its layers and theirs link it; a link back into a layer shader being
// walked (a cycle) is skipped. Unprepared, a layer shader samples black.
#pragma once

#include <cstdint>

#include "host/host_abi.h"
#include "standin/scene/node.h"

namespace standin {

int32_t ShaderInitRender(Node& shader, const RenderSetup& setup);
void ShaderFreeRender(Node& shader);
// Render threads call this at once: it reads prepared state only, and allocates only the
// first time a thread samples a layer shader with that many shaders below it.
Vector3 ShaderSample(const Node& shader, const ChannelSample& sample);

}  // namespace standin
