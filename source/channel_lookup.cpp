#include "source/channel_lookup.h"

#include "host/library_operations.h"
#include "host/scene_operations.h"
#include "source/host_array.h"
#include "source/node_set.h"
#include "source/verdanta_ids.h"

namespace verdanta {
namespace {

// A depth-first search through layer shaders that looks into each one once, however many
// layers link it: shaders that link the next level twice would otherwise double the work per
// level, and a cycle would never end. It keeps its own stack rather than recursing, so no
// depth of nesting can exhaust the host's thread stack. Both records live in host memory;
// should the host have none left, the search ends with nothing found.
class LayerSearch {
 public:
  HostNode* Find(HostNode* layerShader) {
    if (!Enter(layerShader)) return nullptr;
    while (stack_.Size() > 0) {
      Frame& frame = stack_.Back();
      HostLayer* layer = frame.layer;
      if (layer == nullptr) {
        stack_.PopBack();
        continue;
      }
      frame.layer = host::LayerNext(layer);
      HostNode* shader = LinkedShader(layer, frame.layerShader);
      const int32_t type = host::NodeType(shader);
      if (type == VERDANTA_PLUGIN_ID) return shader;
      if (type == NODE_TYPE_LAYER_SHADER && !Enter(shader) && outOfMemory_) return nullptr;
    }
    return nullptr;
  }

 private:
  struct Frame {
    HostNode* layerShader;
    HostLayer* layer;  // the next one to look at
  };

  // False when the shader was searched before, or there is no memory to search it.
  bool Enter(HostNode* layerShader) {
    const NodeSet::Insertion insertion = searched_.Insert(layerShader);
    outOfMemory_ = insertion == NodeSet::kNoMemory;
    if (insertion != NodeSet::kAdded) return false;
    HostLayer* first = host::LayerFirst(layerShader);
    if (first == nullptr) return true;
    outOfMemory_ = !stack_.PushBack(Frame{layerShader, first});
    return !outOfMemory_;
  }

  // The node a shader layer links, resolved in the document of the layer shader it is in.
  HostNode* LinkedShader(const HostLayer* layer, HostNode* layerShader) {
    if (host::LayerKind(layer) != LAYER_KIND_SHADER) return nullptr;
    HostDataValue* value = value_.Get();
    if (!host::LayerParam(layer, LAYER_PARAM_SHADER_LINK, value)) return nullptr;
    if (host::DataType(value) != DATA_TYPE_LINK) return nullptr;
    const auto* link = static_cast<const HostLink*>(host::DataCustom(value, DATA_TYPE_LINK));
    if (link == nullptr) return nullptr;
    return host::LinkTarget(link, host::NodeDocument(layerShader));
  }

  NodeSet searched_;
  HostArray<Frame, 16> stack_;
  host::ScopedDataValue value_;  // one value for every read
  bool outOfMemory_ = false;
};

}  // namespace

HostNode* MaterialChannelShader(const HostNode* node, int32_t channel) {
  HostNode* material = host::NodeOwner(node);
  if (material == nullptr || host::NodeType(material) != NODE_TYPE_STANDARD_MATERIAL) {
    return nullptr;
  }
  return host::ChannelShader(host::MaterialChannel(material, channel));
}

HostNode* FindChannelShader(const HostNode* node, int32_t channel) {
  HostNode* shader = MaterialChannelShader(node, channel);
  const int32_t type = host::NodeType(shader);
  if (type == VERDANTA_PLUGIN_ID) return shader;
  if (type == NODE_TYPE_LAYER_SHADER) return FindInLayers(shader);
  return nullptr;
}

bool IsInChannel(const HostNode* node, int32_t channel) {
  return node != nullptr && FindChannelShader(node, channel) == node;
}

bool IsPlaced(const HostNode* node) {
  return IsInChannel(node, MATERIAL_CHANNEL_DISPLACEMENT) ||
         IsInChannel(node, MATERIAL_CHANNEL_BUMP);
}

HostNode* FindInLayers(HostNode* layerShader) {
  LayerSearch search;
  return search.Find(layerShader);
}

}  // namespace verdanta
