#include "standin/scene/shader_render.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "standin/scene/edge_gradient.h"
#include "standin/scene/layer_shader.h"
#include "standin/scene/node_callbacks.h"

namespace standin {

// Every shader below a layer shader, each once however often its layers link it, in an order
// where each layer shader follows the shaders its layers link; the layer shader itself last.
// A link back to a layer shader that is still being walked (a cycle) is left out.
struct LayerRenderPlan {
  struct Link {
    size_t step;
    double opacity;  // in [0, 1]
  };
  struct Step {
    Node* shader;
    size_t firstLink, linkCount;  // of a layer shader
  };
  std::vector<Step> steps;
  std::vector<Link> links;
};

namespace {

constexpr size_t kWalking = SIZE_MAX;

double LayerOpacity(const Layer& layer) {
  return layer.opacity > 0 ? std::min(layer.opacity, 1.0) : 0.0;  // NaN: 0
}

size_t AddLayerStep(LayerRenderPlan& plan, Node& layerShader,
                    const std::unordered_map<const Node*, size_t>& stepOf) {
  const size_t firstLink = plan.links.size();
  for (const auto& layer : layerShader.layers) {
    const Node* linked = LayerShader(*layer);
    if (!linked) continue;
    const size_t step = stepOf.at(linked);
    if (step != kWalking) plan.links.push_back({step, LayerOpacity(*layer)});
  }
  plan.steps.push_back({&layerShader, firstLink, plan.links.size() - firstLink});
  return plan.steps.size() - 1;
}

// Depth first, with a stack of its own: no nesting is too deep for it.
std::shared_ptr<const LayerRenderPlan> PlanLayers(Node& top) {
  auto plan = std::make_shared<LayerRenderPlan>();
  std::unordered_map<const Node*, size_t> stepOf{{&top, kWalking}};
  struct Walking {
    Node* layerShader;
    size_t nextLayer;
  };
  std::vector<Walking> walking{{&top, 0}};
  while (!walking.empty()) {
    Walking& current = walking.back();
    if (current.nextLayer == current.layerShader->layers.size()) {
      stepOf[current.layerShader] = AddLayerStep(*plan, *current.layerShader, stepOf);
      walking.pop_back();
      continue;
    }
    Node* linked = LayerShader(*current.layerShader->layers[current.nextLayer++]);
    if (!linked || !stepOf.emplace(linked, kWalking).second) continue;
    if (linked->type == NODE_TYPE_LAYER_SHADER) {
      walking.push_back({linked, 0});
    } else {
      plan->steps.push_back({linked, 0, 0});
      stepOf[linked] = plan->steps.size() - 1;
    }
  }
  return plan;
}

// A shader other than a layer shader, on its own.
int32_t InitRenderOne(Node& shader, const RenderSetup& setup) {
  if (shader.type == NODE_TYPE_EDGE_GRADIENT_SHADER) return EdgeGradientInitRender(shader, setup);
  return CallInitRender(shader, setup);
}

void FreeRenderOne(Node& shader) {
  if (shader.type == NODE_TYPE_EDGE_GRADIENT_SHADER) return EdgeGradientFreeRender(shader);
  CallFreeRender(shader);
}

Vector3 SampleOne(const Node& shader, const ChannelSample& sample) {
  if (shader.type == NODE_TYPE_EDGE_GRADIENT_SHADER) return EdgeGradientSample(shader, sample);
  return CallOutput(shader, sample);
}

// Each step's colour goes on this thread's stack of colours, from `base` on; a shader the
// plan samples may sample a plan of its own above them, so entries are found by index.
Vector3 SamplePlan(const LayerRenderPlan& plan, const ChannelSample& sample) {
  thread_local std::vector<Vector3> colours;
  const size_t base = colours.size();
  colours.resize(base + plan.steps.size());
  for (size_t i = 0; i < plan.steps.size(); ++i) {
    const LayerRenderPlan::Step& step = plan.steps[i];
    Vector3 color{0, 0, 0};
    if (step.shader->type != NODE_TYPE_LAYER_SHADER) color = SampleOne(*step.shader, sample);
    for (size_t link = step.firstLink; link < step.firstLink + step.linkCount; ++link) {
      const double opacity = plan.links[link].opacity;
      const Vector3& top = colours[base + plan.links[link].step];
      color.x += (top.x - color.x) * opacity;
      color.y += (top.y - color.y) * opacity;
      color.z += (top.z - color.z) * opacity;
    }
    colours[base + i] = color;
  }
  const Vector3 result = colours.back();
  colours.resize(base);
  return result;
}

}  // namespace

int32_t ShaderInitRender(Node& shader, const RenderSetup& setup) {
  if (shader.type != NODE_TYPE_LAYER_SHADER) return InitRenderOne(shader, setup);
  LayerShaderRender& render = shader.layerRender;
  render.plan = PlanLayers(shader);
  ++render.preparations;
  int32_t result = 0;
  for (const LayerRenderPlan::Step& step : render.plan->steps) {
    if (step.shader->type == NODE_TYPE_LAYER_SHADER) continue;
    const int32_t answer = InitRenderOne(*step.shader, setup);
    if (result == 0) result = answer;
  }
  return result;
}

void ShaderFreeRender(Node& shader) {
  if (shader.type != NODE_TYPE_LAYER_SHADER) return FreeRenderOne(shader);
  LayerShaderRender& render = shader.layerRender;
  if (!render.plan) return;
  for (const LayerRenderPlan::Step& step : render.plan->steps) {
    if (step.shader->type != NODE_TYPE_LAYER_SHADER) FreeRenderOne(*step.shader);
  }
  if (--render.preparations == 0) render.plan.reset();
}

Vector3 ShaderSample(const Node& shader, const ChannelSample& sample) {
  if (shader.type != NODE_TYPE_LAYER_SHADER) return SampleOne(shader, sample);
  const std::shared_ptr<const LayerRenderPlan>& plan = shader.layerRender.plan;
  return plan ? SamplePlan(*plan, sample) : Vector3{0, 0, 0};
}

}  // namespace standin
