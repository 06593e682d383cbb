/*
 * Creates, copies, moves and destroys scene nodes. Node::Create checks the type against the
 * plug-in registry and the built-in list, sets up material channels or edge gradient state, then
 * allocates and inits the plug-in object. The destructor undoes this through the plug-in's Free
 * and Destruct and the edge gradient release. DetachNode pulls a node out of its material or
 * document and clears its owner and document, and DestroyNode builds on it. A process-wide atomic
 * counter tracks the nodes alive for leak checks.
 */
#include "standin/scene/node.h"

#include <atomic>

#include "standin/scene/document.h"
#include "standin/scene/edge_gradient.h"
#include "standin/scene/node_callbacks.h"

namespace standin {

namespace {

// Raised in the constructor and lowered in the destructor, so a node that Create drops on failure
// still balances it.
std::atomic<int64_t> liveNodes{0};

void AddMaterialChannels(Node& material) {
  // Each channel points back at its material and names the material parameter that links its
  // shader.
  material.channels = {{&material, MATERIAL_CHANNEL_COLOR, MATERIAL_LINK_COLOR},
                       {&material, MATERIAL_CHANNEL_BUMP, MATERIAL_LINK_BUMP},
                       {&material, MATERIAL_CHANNEL_DISPLACEMENT, MATERIAL_LINK_DISPLACEMENT}};
}

}  // namespace

Matrix34 IdentityMatrix() {
  // Offset zero and the three unit axes, in the order off, axis1, axis2, axis3 that the scene file
  // reads them.
  return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
}

// The anchor is a shared cell that points at this node; the destructor sets it to null, so copies
// held elsewhere see that the node is gone.
Node::Node(int32_t nodeType) : type(nodeType), anchor_(std::make_shared<Node*>(this)) {
  ++liveNodes;
}

Node::~Node() {
  // Only a node that holds a plug-in object calls into the module, and Free comes before Destruct.
  if (pluginObject) {
    CallFree(*this);
    CallDestruct(*this);
  }
  ReleaseEdgeGradientRender(*this);
  *anchor_ = nullptr;
  --liveNodes;
}

std::unique_ptr<Node> Node::Create(int32_t type) {
  std::shared_ptr<const PluginType> plugin = FindPluginType(type);
  if (!plugin && !IsBuiltInType(type)) return nullptr;
  std::unique_ptr<Node> node(new Node(type));
  if (type == NODE_TYPE_STANDARD_MATERIAL) AddMaterialChannels(*node);
  if (type == NODE_TYPE_EDGE_GRADIENT_SHADER) InitEdgeGradient(*node);
  if (plugin) {
    PluginNode* object = plugin->registration.Allocate();
    if (!object) return nullptr;
    node->plugin = std::move(plugin);
    node->pluginObject = object;
    // Once pluginObject is set, returning null destroys the node, and its destructor runs Free and
    // Destruct on the object.
    if (!CallInit(*node)) return nullptr;
  }
  return node;
}

std::unique_ptr<Node> CloneNode(const Node& node) {
  std::unique_ptr<Node> copy = Node::Create(node.type);
  if (!copy) return nullptr;
  // A shader's name is its id in the scene file, which stays with the original.
  if (!IsShaderType(node.type)) copy->name = node.name;
  copy->settings = node.settings;
  for (const auto& layer : node.layers) {
    copy->layers.push_back(std::make_unique<Layer>(*layer));
    // Each copied layer must point at the copy, not at the original.
    copy->layers.back()->layerShader = copy.get();
  }
  copy->globalMatrix = node.globalMatrix;
  copy->radius = node.radius;
  copy->material = node.material;
  // On a failed CopyInto the copy is dropped and destroyed.
  if (!CallCopyInto(node, *copy)) return nullptr;
  return copy;
}

void SetDocument(Node& node, Document* document) {
  node.document = document;
  for (auto& shader : node.shaders) SetDocument(*shader, document);
}

std::unique_ptr<Node> DetachNode(Node& node) {
  std::unique_ptr<Node> taken;
  if (node.owner) {
    // An owning material takes precedence over the document.
    taken = TakeNode(node.owner->shaders, node);
  } else if (node.document) {
    taken = node.document->Take(node);
  }
  if (taken) {
    taken->owner = nullptr;
    SetDocument(*taken, nullptr);
  }
  return taken;
}

void DestroyNode(Node* node) {
  if (!node) return;
  // A detached node is deleted when the returned pointer goes out of scope; a node held nowhere is
  // deleted directly.
  if (!DetachNode(*node)) delete node;
}

std::unique_ptr<Node> TakeNode(std::vector<std::unique_ptr<Node>>& list, const Node& node) {
  for (auto at = list.begin(); at != list.end(); ++at) {
    if (at->get() == &node) {
      std::unique_ptr<Node> taken = std::move(*at);
      // Erasing keeps the order of the remaining nodes.
      list.erase(at);
      return taken;
    }
  }
  return nullptr;
}

int64_t LiveNodeCount() {
  return liveNodes.load();
}

}  // namespace standin
