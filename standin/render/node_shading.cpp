/*
 * Forwards each sample to ShaderSample with the held node and keeps no state of its own.
 */
#include "standin/render/node_shading.h"

#include "standin/scene/shader_render.h"

namespace standin {

Vector3 NodeShading::Sample(const ChannelSample& sample) const {
  return ShaderSample(shader_, sample);
}

}  // namespace standin
