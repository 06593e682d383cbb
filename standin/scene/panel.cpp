/*
 * Builds the rows of a node's parameter panel. The plug-in first gets the chance to fill the
 * description request, and when it does not mark it loaded, the registered description for the
 * node's type is loaded instead. Each described parameter then becomes an entry with its stored
 * value, the hide property and the node's own answer on whether it is enabled.
 */
#include "standin/scene/panel.h"

#include <optional>

#include "standin/scene/descriptions.h"
#include "standin/scene/handles.h"
#include "standin/scene/node_callbacks.h"

namespace standin {

std::vector<PanelEntry> BuildPanel(Node& node, const ParamId* filter) {
  DescriptionRequest request(filter ? std::optional<ParamId>(*filter) : std::nullopt);
  int32_t flags = 0;
  CallBuildDescription(node, ToHost(&request), &flags);
  if (!(flags & DESCRIPTION_FLAG_LOADED)) request.Load(node.type);

  std::vector<PanelEntry> panel;
  const DescriptionResource* description = request.Description();
  if (!description) return panel;
  for (const ParameterResource* parameter : description->Parameters()) {
    PanelEntry entry;
    entry.id = parameter->id;
    entry.name = parameter->name;
    entry.label = parameter->label;
    entry.valueType = parameter->valueType;
    if (const Value* stored = node.settings.Find(parameter->id)) entry.value = *stored;
    const Container* properties = request.Entry(parameter->id);
    // A parameter without a description entry is shown.
    entry.hidden = properties && properties->GetBool(DESCRIPTION_PROPERTY_HIDE, false);
    entry.enabled = CallIsParameterEnabled(
        node, OneLevelParamId(parameter->id, parameter->valueType), &entry.value, properties);
    panel.push_back(std::move(entry));
  }
  return panel;
}

}  // namespace standin
