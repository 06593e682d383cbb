/*
 * Builds the page's panel JSON for a node from its registered description. PanelJson walks the
 * description's groups in order and pairs each parameter with the BuildPanel entry of the same id
 * and with the parameter's value from SaveParameters. A parameter with no matching entry is left
 * out, but its group is still listed even if that leaves it empty.
 */
#include "standin/studio/panel_json.h"

#include "standin/scene/descriptions.h"
#include "standin/scene/panel.h"
#include "standin/scene/scene_file.h"

namespace standin {

namespace {

nlohmann::json ParameterJson(const ParameterResource& parameter, const PanelEntry& entry,
                             const nlohmann::json& stored) {
  // A value type with no name is sent as its numeric code written as a string, such as "7".
  const char* type = ValueTypeName(parameter.valueType);
  // A parameter missing from the stored values gets a JSON null as its value.
  nlohmann::json json = {
      {"id", parameter.id},       {"name", parameter.name},
      {"label", parameter.label}, {"type", type ? type : std::to_string(parameter.valueType)},
      {"unit", parameter.unit},   {"value", stored.value(parameter.name, nlohmann::json())},
      {"hidden", entry.hidden},   {"enabled", entry.enabled}};
  if (parameter.min) json["min"] = *parameter.min;
  if (parameter.max) json["max"] = *parameter.max;
  if (parameter.step) json["step"] = *parameter.step;
  return json;
}

}  // namespace

nlohmann::json PanelJson(Node& node) {
  nlohmann::json panel = {{"typeName", node.plugin ? node.plugin->name : ""},
                          {"groups", nlohmann::json::array()}};
  const std::shared_ptr<const DescriptionResource> description = RegisteredDescription(node.type);
  if (!description) return panel;
  const std::vector<PanelEntry> entries = BuildPanel(node);
  const nlohmann::json stored = SaveParameters(node);
  for (const GroupResource& group : description->groups) {
    nlohmann::json parameters = nlohmann::json::array();
    for (const ParameterResource& parameter : group.parameters) {
      // Parameters keep the description's order, not the order BuildPanel gives its entries.
      for (const PanelEntry& entry : entries) {
        if (entry.id == parameter.id) parameters.push_back(ParameterJson(parameter, entry, stored));
      }
    }
    panel["groups"].push_back(
        {{"id", group.id}, {"label", group.label}, {"parameters", parameters}});
  }
  return panel;
}

}  // namespace standin
