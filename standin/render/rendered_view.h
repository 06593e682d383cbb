// What a render of a material shows: the colour view lit with the bump channel's relief, or the
// bump or displacement channel's height, with the surface moved by the displacement channel
// when asked; the shaders of the channels it uses, each with its shading, on the sphere object.
#pragma once

#include <optional>
#include <vector>

#include "standin/render/material_view.h"
#include "standin/render/node_shading.h"
#include "standin/render/renderer.h"

namespace standin {

bool UsesDisplacementChannel(const RenderSettings& settings);

class RenderedView {
 public:
  RenderedView(const ChannelShaders& shaders, const RenderSettings& settings,
               const Node& sphereObject);
  RenderedView(const RenderedView&) = delete;
  RenderedView& operator=(const RenderedView&) = delete;

  const SceneView& View() const { return view_; }
  // The shaders to prepare for the render; null for a channel it does not use.
  std::vector<Node*> Shaders() const { return {colour_, bump_, displacement_}; }

 private:
  Node* colour_;
  Node* bump_;
  Node* displacement_;
  std::optional<NodeShading> colourShading_;
  std::optional<NodeShading> bumpShading_;
  std::optional<NodeShading> displacementShading_;
  SceneView view_;
};

}  // namespace standin
