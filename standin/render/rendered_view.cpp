/*
 * Chooses the channel shaders a view uses and builds a NodeShading for each in this object's own
 * optional slots, then points the SceneView at them. Copying is deleted, so those pointers cannot
 * end up pointing into another object.
 */
#include "standin/render/rendered_view.h"

namespace standin {

namespace {

const SurfaceShading* Use(std::optional<NodeShading>& slot, const Node* shader) {
  // A null shader gives a null shading and leaves its slot empty.
  return shader ? &slot.emplace(*shader) : nullptr;
}

}  // namespace

bool UsesDisplacementChannel(const RenderSettings& settings) {
  return settings.displacement || settings.view == ChannelView::kDisplacement;
}

RenderedView::RenderedView(const ChannelShaders& shaders, const RenderSettings& settings,
                           const Node& sphereObject)
    : colour_(settings.view == ChannelView::kColour ? shaders.colour : nullptr),
      bump_(settings.view != ChannelView::kDisplacement ? shaders.bump : nullptr),
      displacement_(UsesDisplacementChannel(settings) ? shaders.displacement : nullptr),
      view_(ViewOf(sphereObject)) {
  view_.colour = Use(colourShading_, colour_);
  view_.bump = Use(bumpShading_, bump_);
  view_.displacement = Use(displacementShading_, displacement_);
}

}  // namespace standin
