// verdanta panel: the parameter panel of one node of a scene, as the host builds it from the
// node's description and its answers where it sits.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "standin/cli/command_registry.h"
#include "standin/cli/file_name_check.h"
#include "standin/cli/node_path.h"
#include "standin/cli/plugin_folder.h"
#include "standin/host/host.h"
#include "standin/platform/platform_io.h"
#include "standin/scene/descriptions.h"
#include "standin/scene/panel.h"
#include "standin/scene/scene_file.h"

namespace standin {

namespace {

// Filled in by CLI11 while parsing, then read by RunPanel from the callback.
struct PanelOptions {
  std::string plugins;
  std::string scene;
  std::string node;
  bool json = false;
};

// group points into the description, which RunPanel holds by shared_ptr for as long as the groups
// are used.
struct PanelGroup {
  const GroupResource* group;
  std::vector<const PanelEntry*> entries;
};

// Groups follow the description's order and entries follow each group's parameter order. A panel
// entry whose id matches no described parameter is left out, while a group with no matching
// entries still appears with an empty list.
std::vector<PanelGroup> GroupsOf(const DescriptionResource& description,
                                 const std::vector<PanelEntry>& panel) {
  std::vector<PanelGroup> groups;
  for (const GroupResource& group : description.groups) {
    PanelGroup shown{&group, {}};
    for (const ParameterResource& parameter : group.parameters) {
      for (const PanelEntry& entry : panel) {
        if (entry.id == parameter.id) shown.entries.push_back(&entry);
      }
    }
    groups.push_back(std::move(shown));
  }
  return groups;
}

// Goes through the JSON library's number output, so 0.5 prints as 0.5 and the text and JSON forms
// agree.
std::string Number(double value) {
  return nlohmann::json(value).dump();
}

std::string ValueText(const PanelEntry& entry) {
  if (entry.valueType == DATA_TYPE_BUTTON) return "button";
  const Value& value = entry.value;
  // The kinds are tried in this order, and a value holding none of them prints "(none)".
  if (auto number = value.Get<double>()) return Number(*number);
  if (auto number = value.Get<int32_t>()) return std::to_string(*number);
  if (auto truth = value.Get<bool>()) return *truth ? "true" : "false";
  if (auto v = value.Get<Vector3>()) return Number(v->x) + " " + Number(v->y) + " " + Number(v->z);
  if (auto gradient = value.Get<Gradient>()) {
    return "gradient, " + std::to_string(gradient->knots.size()) + " knots";
  }
  if (auto curve = value.Get<SplineCurve>()) {
    return "spline, " + std::to_string(curve->knots.size()) + " knots";
  }
  if (auto link = value.Get<Link>()) return link->Target() ? "link" : "empty link";
  return "(none)";
}

// Unlike the module report's padding, this always leaves at least one space: "abc" at width 5
// becomes "abc" and two spaces, and a 31-character name at width 31 gets one.
std::string Padded(std::string text, size_t width) {
  text.resize(std::max(text.size() + 1, width), ' ');
  return text;
}

// A node without a plugin shows only its type number.
std::string TypeText(const Node& node) {
  return node.plugin ? node.plugin->name + " (type " + std::to_string(node.type) + ")"
                     : "type " + std::to_string(node.type);
}

std::string PanelText(const std::string& path, const Node& node,
                      const std::vector<PanelGroup>& groups) {
  std::string text = path + ": " + TypeText(node) + "\n";
  for (const PanelGroup& group : groups) {
    text += "\n" + group.group->label + "\n";
    for (const PanelEntry* entry : group.entries) {
      text += "  " + Padded(entry->name, 31) + Padded(entry->label, 29) +
              Padded(ValueText(*entry), 26) + Padded(entry->hidden ? "hidden" : "shown", 8) +
              (entry->enabled ? "enabled" : "disabled") + "\n";
    }
  }
  return text;
}

nlohmann::json PanelJson(const std::string& path, const Node& node,
                         const std::vector<PanelGroup>& groups) {
  // The values in the scene file's own form.
  const nlohmann::json stored = SaveParameters(node);
  nlohmann::json shownGroups = nlohmann::json::array();
  for (const PanelGroup& group : groups) {
    nlohmann::json parameters = nlohmann::json::array();
    for (const PanelEntry* entry : group.entries) {
      // A value type without a name is shown by its number.
      const char* type = ValueTypeName(entry->valueType);
      // The value comes from SaveParameters by parameter name, null when the node stores none
      // under it.
      parameters.push_back({{"id", entry->id},
                            {"name", entry->name},
                            {"label", entry->label},
                            {"type", type ? type : std::to_string(entry->valueType)},
                            {"value", stored.value(entry->name, nlohmann::json())},
                            {"hidden", entry->hidden},
                            {"enabled", entry->enabled}});
    }
    shownGroups.push_back(
        {{"id", group.group->id}, {"label", group.group->label}, {"parameters", parameters}});
  }
  return {{"node", path},
          {"type", node.type},
          {"typeName", node.plugin ? node.plugin->name : ""},
          {"groups", shownGroups}};
}

// FindNode throws on a bad path before any description lookup, and a node whose type has no
// registered description is refused, since its entries could not be grouped.
void RunPanel(const PanelOptions& options) {
  Host host;
  host.Load(ResolvePluginFolder(options.plugins));
  Document& scene = host.AdoptDocument(LoadScene(PathFromUtf8(options.scene)));
  Node& node = FindNode(scene, options.node);
  std::shared_ptr<const DescriptionResource> description = RegisteredDescription(node.type);
  if (!description) {
    throw std::runtime_error("node '" + options.node + "' (" + TypeText(node) +
                             ") has no parameter description, so no panel");
  }
  const std::vector<PanelEntry> panel = BuildPanel(node);
  const std::vector<PanelGroup> groups = GroupsOf(*description, panel);
  // JSON is indented by two and ends in a newline, matching the text form's final line break.
  std::string text = options.json ? PanelJson(options.node, node, groups).dump(2) + "\n"
                                  : PanelText(options.node, node, groups);
  std::fputs(text.c_str(), stdout);
}

void AddPanelCommand(CLI::App& app) {
  // Held by shared_ptr so the copy captured by the callback outlives this function.
  auto options = std::make_shared<PanelOptions>();
  CLI::App* command =
      app.add_subcommand("panel", "Show the parameter panel of one node of a scene");
  command->add_option("scene", options->scene, "Scene file (JSON)")
      ->required()
      ->check(kFileNameCheck);
  command->add_option("--node", options->node, "The node, by PATH (see below)")->required();
  command->add_flag("--json", options->json, "Print the panel as JSON");
  AddPluginFolderOption(*command, options->plugins);
  command->footer(
      std::string("Shows the node's parameters by group, with their labels, current values, "
                  "and whether each is hidden and enabled, as the node answers where it sits "
                  "(a shader in the bump or displacement channel shows other parameters than "
                  "one in the colour channel).\n") +
      kNodePathHelp +
      "A path that names no node, or a node without a parameter description, exits non-zero "
      "with a one-line reason.\n");
  // Runs after parsing has filled in the options.
  command->callback([options] { RunPanel(*options); });
}

// Constructed during static initialization, before main calls AddRegisteredCommands.
const CommandRegistrar registrar("panel", AddPanelCommand);

}  // namespace

}  // namespace standin
