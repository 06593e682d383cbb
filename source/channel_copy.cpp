/*
 * Handles a press of a copy button on a node of this plugin type that sits in a standard material.
 * When FindChannelShader finds a shader of this type for the bump or displacement channel, only
 * the terrain parameters are copied into it. Otherwise a clone is linked into the channel and
 * inserted into the material, with a warning when the channel already holds a shader. Either
 * change is followed by an update message, a material refresh and a change notice.
 */
#include "source/channel_copy.h"

#include "host/application_operations.h"
#include "host/scene_operations.h"
#include "source/channel_lookup.h"
#include "source/parameter_table.h"
#include "source/verdanta_ids.h"

namespace verdanta {
namespace {

const char kOtherShaderNotice[] =
    "There is another shader already present in the destination channel, which will not be "
    "deleted.";

// Only what shapes the terrain; each copy keeps its own height, ice, clouds and child.
void CopyTerrain(HostNode* node, HostNode* destination) {
  host::ScopedDataValue value;
  for (const Parameter& parameter : kParameters) {
    // kTerrain selects the shaping parameters; everything else stays as the destination has it.
    if (!parameter.In(kTerrain)) continue;
    const ParamId paramId = host::OneLevelParamId(parameter.id);
    // A failed read leaves the previous parameter in the value; never write that elsewhere.
    if (host::NodeParamGet(node, paramId, value.Get())) {
      host::NodeParamSet(destination, paramId, value.Get());
    }
  }
}

int32_t ChannelLink(int32_t channel) {
  // Any channel other than bump maps to the displacement link.
  return channel == MATERIAL_CHANNEL_BUMP ? MATERIAL_LINK_BUMP : MATERIAL_LINK_DISPLACEMENT;
}

bool LinkCopy(HostNode* node, HostNode* material, int32_t channel) {
  HostNode* copy = host::NodeClone(node);
  // A failed clone changes nothing and shows no notice, since the check for another shader comes
  // after this.
  if (copy == nullptr) return false;
  if (MaterialChannelShader(node, channel) != nullptr) {
    host::NoticeShow(kOtherShaderNotice, NOTICE_KIND_WARNING);
  }
  // The link is set before the material takes ownership of the copy.
  host::ContainerSet(host::NodeContainer(material), ChannelLink(channel), copy);
  host::MaterialInsertShader(material, copy);
  return true;
}

void AnnounceChange(HostNode* material) {
  host::NodeMessage(material, MATERIAL_MESSAGE_UPDATE, nullptr);
  host::MaterialRefresh(material);
  host::ChangeNotify(0);
}

}  // namespace

bool CopyToChannel(HostNode* node, int32_t channel) {
  if (host::NodeType(node) != VERDANTA_PLUGIN_ID) return false;
  HostNode* material = host::NodeOwner(node);
  // True even though nothing was done: the node is of this type, so the command is still handled.
  if (material == nullptr || host::NodeType(material) != NODE_TYPE_STANDARD_MATERIAL) return true;
  HostNode* destination = FindChannelShader(node, channel);
  if (destination != nullptr) {
    CopyTerrain(node, destination);
  } else if (!LinkCopy(node, material, channel)) {
    return true;
  }
  AnnounceChange(material);
  return true;
}

}  // namespace verdanta
