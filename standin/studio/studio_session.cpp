/*
 * Holds the studio's one document and turns page requests into checked changes of it. Edits and
 * presses find the node through the first material's channels, require the entry to be shown and
 * enabled in the panel built now, and check the value for finiteness and range. Only then do they
 * snapshot the scene text, apply the change, and record the snapshot with its stroke in the
 * history while counting the generation up. Undo and redo rebuild a document from stored text and
 * make it the active document. Refusals are RequestError messages that name the parameter by its
 * label.
 */
#include "standin/studio/studio_session.h"

#include <cmath>

#include "standin/render/button_press.h"
#include "standin/resources/input_error.h"
#include "standin/resources/json_reader.h"
#include "standin/scene/descriptions.h"
#include "standin/scene/material.h"
#include "standin/scene/panel.h"
#include "standin/scene/planet_scene.h"
#include "standin/scene/scene_file.h"
#include "standin/studio/panel_json.h"
#include "standin/studio/request_error.h"

namespace standin {

namespace {

// Any channel other than bump and displacement is labelled "Colour".
const char* ChannelLabel(int32_t channel) {
  switch (channel) {
    case MATERIAL_CHANNEL_BUMP:
      return "Bump";
    case MATERIAL_CHANNEL_DISPLACEMENT:
      return "Displacement";
    default:
      return "Colour";
  }
}

// The planet shader a channel links, directly or in its layers; else whatever it links.
Node* ChannelNode(Node& material, int32_t channel) {
  // Falls back to the channel's own shader when no planet shader is found; null when the channel
  // links nothing.
  const Channel* linked = MaterialChannel(material, channel);
  Node* shader = linked ? ChannelShader(*linked) : nullptr;
  Node* planet = FindShaderOfType(shader, kVerdantaNodeType);
  return planet ? planet : shader;
}

// Recurses through arrays and objects; only floating numbers can be non-finite, so integers always
// pass. Example: [0.5, 1e999 parsed to infinity] gives false.
bool AllFinite(const nlohmann::json& value) {
  if (value.is_number_float()) return std::isfinite(value.get<double>());
  if (value.is_structured()) {
    for (const nlohmann::json& element : value) {
      if (!AllFinite(element)) return false;
    }
  }
  return true;
}

// The problem with a value outside the parameter's range; empty when there is none.
std::string RangeProblem(const ParameterResource& parameter, const nlohmann::json& value) {
  // Checks a plain number, or each numeric component of a colour array; other shapes are left for
  // ApplyParameters. Example: scale 1000 with a maximum of 100 yields "1000 lies outside 0.001 to
  // 100".
  std::vector<double> numbers;
  if (value.is_number()) numbers.push_back(value.get<double>());
  if (parameter.valueType == DATA_TYPE_COLOR && value.is_array()) {
    for (const nlohmann::json& component : value) {
      if (component.is_number()) numbers.push_back(component.get<double>());
    }
  }
  for (double number : numbers) {
    if ((parameter.min && number < *parameter.min) || (parameter.max && number > *parameter.max)) {
      return nlohmann::json(number).dump() + " lies outside " +
             nlohmann::json(parameter.min.value_or(-INFINITY)).dump() + " to " +
             nlohmann::json(parameter.max.value_or(INFINITY)).dump();
    }
  }
  return "";
}

// The entry a user can reach in the node's panel: shown and enabled.
PanelEntry ReachableEntry(Node& node, const std::string& name) {
  // The panel is built fresh on each call, so hidden and enabled reflect where the shader sits
  // now, e.g. the gradient is hidden in the bump copy.
  for (PanelEntry& entry : BuildPanel(node)) {
    if (entry.name != name) continue;
    if (entry.hidden || !entry.enabled) {
      throw RequestError(entry.label + " is " + (entry.hidden ? "hidden" : "disabled") +
                         " where this shader sits");
    }
    return entry;
  }
  throw RequestError("the shader has no parameter " + name);
}

// An InputError without its file and place: the page names the parameter itself.
std::string ProblemOf(const InputError& error) {
  const std::string text = error.what();
  const std::string prefix = error.File() + ": " + error.Place() + ": ";
  // The "file: place: " prefix is stripped only when the message begins with it; otherwise the
  // whole text is kept.
  return text.compare(0, prefix.size(), prefix) == 0 ? text.substr(prefix.size()) : text;
}

// Yaw rotates in the x–z plane, then pitch rotates y with the new z. Example: (1,0,0) at yaw π/2
// becomes (0,0,1).
Vector3 Turned(Vector3 v, double yaw, double pitch) {
  const double x = v.x * std::cos(yaw) - v.z * std::sin(yaw);
  const double z = v.x * std::sin(yaw) + v.z * std::cos(yaw);
  return {x, v.y * std::cos(pitch) - z * std::sin(pitch),
          v.y * std::sin(pitch) + z * std::cos(pitch)};
}

}  // namespace

// Throws before the active document is touched; the active document is set last.
StudioSession::StudioSession(std::unique_ptr<Document> scene, SaveTarget save)
    : document_(std::move(scene)), save_(std::move(save)) {
  if (document_->Materials().empty()) throw std::runtime_error("the scene holds no material");
  SphereObjectFor(*document_, Material());
  SetActiveDocument(document_.get());
}

StudioSession::~StudioSession() {
  // The active document is cleared only if it is still this session's document.
  if (ActiveDocument() == document_.get()) SetActiveDocument(nullptr);
}

Node& StudioSession::Material() const {
  return *document_->Materials().front();
}

// An empty but known channel gets its own message, e.g. "bump" before Copy to Bump.
Node& StudioSession::NodeOf(const std::string& nodeKey) const {
  for (const ChannelName& channel : kChannelNames) {
    if (nodeKey != channel.name) continue;
    Node* node = ChannelNode(Material(), channel.number);
    if (!node) throw RequestError(std::string("the ") + nodeKey + " channel holds no shader");
    return *node;
  }
  throw RequestError("no node is called '" + nodeKey + "'");
}

// Channels without a shader are skipped, so a new planet scene lists only the colour node.
nlohmann::json StudioSession::State() {
  nlohmann::json nodes = nlohmann::json::array();
  for (const ChannelName& channel : kChannelNames) {
    Node* node = ChannelNode(Material(), channel.number);
    if (!node) continue;
    nlohmann::json entry = PanelJson(*node);
    entry["key"] = channel.name;
    entry["channel"] = ChannelLabel(channel.number);
    nodes.push_back(std::move(entry));
  }
  return {{"generation", generation_},
          {"nodes", nodes},
          {"canUndo", history_.CanUndo()},
          {"canRedo", history_.CanRedo()},
          {"save", save_.name}};
}

void StudioSession::Edit(const std::string& nodeKey, const std::string& parameter,
                         const nlohmann::json& value, const std::string& stroke) {
  // The checks run in this order before the snapshot, so a refused edit records nothing in the
  // history.
  Node& node = NodeOf(nodeKey);
  const PanelEntry entry = ReachableEntry(node, parameter);
  const ParameterResource* resource = RegisteredDescription(node.type)->FindParameter(parameter);
  if (entry.valueType == DATA_TYPE_BUTTON) throw RequestError(entry.label + " is a button");
  if (!AllFinite(value)) throw RequestError(entry.label + ": every number must be finite");
  const std::string outside = RangeProblem(*resource, value);
  if (!outside.empty()) throw RequestError(entry.label + ": " + outside);
  const std::string before = SceneText();
  try {
    ApplyParameters(node, nlohmann::json{{parameter, value}}, parameter);
  } catch (const InputError& error) {
    throw RequestError(entry.label + ": " + ProblemOf(error));
  }
  Changed(before, stroke);
}

void StudioSession::Press(const std::string& nodeKey, const std::string& button) {
  Node& node = NodeOf(nodeKey);
  const PanelEntry entry = ReachableEntry(node, button);
  if (entry.valueType != DATA_TYPE_BUTTON) throw RequestError(entry.label + " is no button");
  const std::string before = SceneText();
  // The empty stroke makes each press its own undo step.
  PressButton(node, entry.id);
  document_->ClearEvents();
  Changed(before, "");
}

void StudioSession::Turn(double yaw, double pitch, const std::string& stroke) {
  if (!std::isfinite(yaw) || !std::isfinite(pitch)) throw RequestError("the turn must be finite");
  const std::string before = SceneText();
  // Only the three axes turn; the matrix's remaining part is left as it was.
  Matrix34& matrix = SphereObjectFor(*document_, Material()).globalMatrix;
  for (Vector3* axis : {&matrix.axis1, &matrix.axis2, &matrix.axis3}) {
    *axis = Turned(*axis, yaw, pitch);
  }
  Changed(before, stroke);
}

bool StudioSession::Undo() {
  // The current text goes to the history so the step can be redone; the document is replaced only
  // when something came back.
  const std::optional<std::string> scene = history_.Undo(SceneText());
  if (scene) Replace(*scene);
  return scene.has_value();
}

bool StudioSession::Redo() {
  const std::optional<std::string> scene = history_.Redo(SceneText());
  if (scene) Replace(*scene);
  return scene.has_value();
}

void StudioSession::Save() {
  if (save_.name.empty()) {
    throw RequestError("saving is off: start the studio with a scene file or -o FILE");
  }
  try {
    save_.write(SceneText());
  } catch (const std::exception& error) {
    throw RequestError(error.what());
  }
}

std::string StudioSession::SceneText() const {
  // Indented JSON plus a newline; the same text serves history snapshots, saving and /api/scene,
  // which is why the test compares the file to /api/scene.
  return SaveScene(*document_).dump(2) + "\n";
}

PreviewScene StudioSession::Preview() {
  Node& material = Material();
  // These pointers refer to the current document, and Replace destroys it, so they hold only until
  // the next undo or redo.
  return {document_.get(), ChannelShadersOf(material), &SphereObjectFor(*document_, material)};
}

void StudioSession::Replace(const std::string& sceneText) {
  std::unique_ptr<Document> restored = LoadScene(ParseJsonText(sceneText, "history"), "history");
  // The new document becomes active before the old one is destroyed by the move; the generation
  // bump lets readers notice the swap.
  SetActiveDocument(restored.get());
  document_ = std::move(restored);
  ++generation_;
}

void StudioSession::Changed(const std::string& sceneBefore, const std::string& stroke) {
  history_.Record(sceneBefore, stroke);
  ++generation_;
}

}  // namespace standin
