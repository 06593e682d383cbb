/*
 * Keeps a process-wide registry that maps node types to descriptions. It serves DescriptionRequest
 * objects, which load a registered description and hold one property Container for each group and
 * parameter in it. ParamId helpers work only with the first level of an id.
 */
#include "standin/scene/descriptions.h"

namespace standin {

namespace {

std::map<int32_t, std::shared_ptr<const DescriptionResource>>& Registry() {
  // The map is a function-local static, so it is built on first use. ClearDescriptions empties it
  // for every caller.
  static std::map<int32_t, std::shared_ptr<const DescriptionResource>> descriptions;
  return descriptions;
}

}  // namespace

bool RegisterDescription(int32_t type, const std::string& name, const ResourceFolder* resources) {
  const DescriptionResource* description = resources ? resources->FindDescription(name) : nullptr;
  if (!description) return false;
  // The copy is shared, so requests keep the description alive after the ResourceFolder is gone.
  Registry()[type] = std::make_shared<const DescriptionResource>(*description);
  return true;
}

std::shared_ptr<const DescriptionResource> RegisteredDescription(int32_t type) {
  auto found = Registry().find(type);
  return found == Registry().end() ? nullptr : found->second;
}

void ClearDescriptions() {
  Registry().clear();
}

bool DescriptionRequest::Load(int32_t type) {
  std::shared_ptr<const DescriptionResource> description = RegisteredDescription(type);
  // A failed load leaves the earlier description and entries untouched.
  if (!description) return false;
  description_ = std::move(description);
  entries_.clear();
  for (const GroupResource& group : description_->groups) {
    // operator[] creates an empty Container for each id. Groups and parameters share the map,
    // which is why a description may not reuse an id across them.
    entries_[group.id];
    for (const ParameterResource& parameter : group.parameters) entries_[parameter.id];
  }
  return true;
}

Container* DescriptionRequest::Entry(const ParamId& id) {
  // Deeper levels are ignored, so a colour's red channel maps to the colour's own entry.
  if (id.depth < 1) return nullptr;
  auto found = entries_.find(id.level[0].id);
  return found == entries_.end() ? nullptr : &found->second;
}

const Container* DescriptionRequest::Entry(int32_t id) const {
  auto found = entries_.find(id);
  return found == entries_.end() ? nullptr : &found->second;
}

bool ParamIdWithin(const ParamId& id, const ParamId& filter) {
  // An empty id is never within anything, not even an equal empty filter.
  return id.depth >= 1 && filter.depth >= 1 && id.level[0].id == filter.level[0].id;
}

ParamId OneLevelParamId(int32_t id, int32_t valueType) {
  ParamId paramId{};
  paramId.depth = 1;
  paramId.level[0] = {id, valueType, 0};
  return paramId;
}

}  // namespace standin
