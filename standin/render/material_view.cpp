#include "standin/render/material_view.h"

#include <algorithm>
#include <set>
#include <vector>

#include "standin/render/geometry.h"
#include "standin/scene/handles.h"
#include "standin/scene/layer_shader.h"
#include "standin/scene/material.h"

namespace standin {

namespace {

Node* ShaderIn(Node& material, int32_t channelNumber) {
  const Channel* channel = MaterialChannel(material, channelNumber);
  return channel ? ChannelShader(*channel) : nullptr;
}

// From the camera's origin-centred view: the distance of the centre plus the longest axis'
// stretch of the radius.
double BoundingRadius(const Node& object) {
  using geometry::Length;
  const Matrix34& m = object.globalMatrix;
  const double stretch = std::max({Length(m.axis1), Length(m.axis2), Length(m.axis3)});
  return Length(m.off) + object.radius * stretch;
}

}  // namespace

ChannelShaders ChannelShadersOf(Node& material) {
  return {ShaderIn(material, MATERIAL_CHANNEL_COLOR), ShaderIn(material, MATERIAL_CHANNEL_BUMP),
          ShaderIn(material, MATERIAL_CHANNEL_DISPLACEMENT)};
}

// Depth first with a stack of its own, so that no nesting is too deep; each layer shader is
// walked once, so a cycle ends and one linked many times costs no more than once.
Node* FindShaderOfType(Node* shader, int32_t type) {
  std::set<const Node*> walked;
  std::vector<Node*> pending{shader};  // the next one to look at last
  while (!pending.empty()) {
    Node* next = pending.back();
    pending.pop_back();
    if (!next) continue;
    if (next->type == type) return next;
    if (!walked.insert(next).second) continue;
    for (auto layer = next->layers.rbegin(); layer != next->layers.rend(); ++layer) {
      pending.push_back(LayerShader(**layer));
    }
  }
  return nullptr;
}

Node& SphereObjectFor(Document& document, Node& material) {
  for (const auto& object : document.Objects()) {
    if (object->type == NODE_TYPE_SPHERE_OBJECT && object->material.Target() == &material) {
      return *object;
    }
  }
  Node& sphere = document.AddObject(Node::Create(NODE_TYPE_SPHERE_OBJECT));
  sphere.material = Link(&material);
  return sphere;
}

SceneView ViewOf(const Node& sphereObject) {
  SceneView view;
  view.sphere = {sphereObject.globalMatrix, sphereObject.radius, ToHost(&sphereObject)};
  view.camera = FramingCamera(BoundingRadius(sphereObject));
  return view;
}

}  // namespace standin
