/*
 * Derives the panel from where the node sits, recomputed on each request from IsPlaced and the
 * list bits of kParameters. BuildDescription loads the description, hides rows by placement, marks
 * the flags loaded and returns the base class's answer; IsParameterEnabled answers one first-level
 * id from the same bits.
 */
#include "host/library_operations.h"
#include "host/scene_operations.h"
#include "source/channel_lookup.h"
#include "source/parameter_table.h"
#include "source/verdanta.h"
#include "source/verdanta_ids.h"

namespace verdanta {
namespace {

void SetHidden(HostDescription* description, const ParamId* filter, const Parameter& parameter,
               bool hidden) {
  const ParamId id = host::OneLevelParamId(parameter.id, parameter.value.type);
  // With a filter the host wants only that entry, so every other row is left as it is.
  if (filter != nullptr && !host::ParamIdWithin(id, *filter)) return;
  host::ContainerSet(host::DescriptionEntry(description, id), DESCRIPTION_PROPERTY_HIDE, hidden);
}

}  // namespace

bool VerdantaShader::BuildDescription(HostNode* node, HostDescription* description,
                                      int32_t* flags) {
  const bool placed = IsPlaced(node);
  // A refused load returns before the flags or any entry are touched.
  if (!host::DescriptionLoad(description, VERDANTA_PLUGIN_ID)) return false;
  const ParamId* filter = host::DescriptionFilter(description);
  for (const Parameter& parameter : kParameters) {
    if (parameter.In(kHiddenWhenPlaced)) SetHidden(description, filter, parameter, placed);
  }
  for (const Parameter& parameter : kParameters) {
    if (parameter.In(kHeightOnly)) SetHidden(description, filter, parameter, !placed);
  }
  if (flags != nullptr) *flags |= DESCRIPTION_FLAG_LOADED;
  return ShaderBase::BuildDescription(node, description, flags);
}

bool VerdantaShader::IsParameterEnabled(HostNode* node, const ParamId* id, const HostDataValue*,
                                        const HostContainer*) {
  const bool placed = IsPlaced(node);
  const Parameter* parameter = id != nullptr ? FindParameter(id->level[0].id) : nullptr;
  if (parameter == nullptr) return true;
  // Buttons and colour-only rows go grey when placed.
  if (parameter->In(kDisabledWhenPlaced)) return !placed;
  if (parameter->In(kHeightOnly)) return placed;
  return true;
}

}  // namespace verdanta
