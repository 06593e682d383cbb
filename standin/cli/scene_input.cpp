/*
 * Turns the scene options shared by commands into an opened scene. It reads the scene file, or
 * builds the default planet when no file is named, takes the first material and, for the default
 * planet only, presses the planet shader's copy buttons. It then applies the --preset and --set
 * edits to the planet shader in the colour channel and checks that the channels the caller needs
 * hold shaders. After edits, the copies already present are pressed again, but only when a trial
 * press in a scratch document shows the edits change what a press copies. InputsOf lists every
 * file the run reads, so the caller can refuse to write over one.
 */
#include "standin/cli/scene_input.h"

#include <memory>
#include <stdexcept>

#include "standin/cli/file_name_check.h"
#include "standin/cli/parameter_edits.h"
#include "standin/cli/plugin_folder.h"
#include "standin/platform/platform_io.h"
#include "standin/render/button_press.h"
#include "standin/resources/json_reader.h"
#include "standin/scene/descriptions.h"
#include "standin/scene/material.h"
#include "standin/scene/planet_scene.h"
#include "standin/scene/scene_file.h"

namespace standin {

namespace {

// kCopyChannels[0] must stay the bump entry: EditsReachTheCopies and OpenSceneInput use index 0 as
// bump and index 1 as displacement.
struct CopyChannel {
  int32_t channel;
  const char* button;
  const char* name;
};
constexpr CopyChannel kCopyChannels[] = {
    {MATERIAL_CHANNEL_BUMP, "VERDANTA_COPY_TO_BUMP", "bump"},
    {MATERIAL_CHANNEL_DISPLACEMENT, "VERDANTA_COPY_TO_DISPLACEMENT", "displacement"},
};

int32_t ParameterId(const Node& shader, const char* name) {
  // The id comes from the registered description of the shader's type; a type with no description,
  // or a name it lacks, both throw the same message.
  std::shared_ptr<const DescriptionResource> description = RegisteredDescription(shader.type);
  const ParameterResource* parameter = description ? description->FindParameter(name) : nullptr;
  if (!parameter) {
    throw std::runtime_error(std::string("the planet shader's description has no ") + name);
  }
  return parameter->id;
}

Node* ShaderInChannel(Node& material, int32_t channel) {
  const ChannelShaders shaders = ChannelShadersOf(material);
  // Any channel other than bump yields the displacement shader; callers pass only the two channels
  // of kCopyChannels.
  return channel == MATERIAL_CHANNEL_BUMP ? shaders.bump : shaders.displacement;
}

void PressCopyButton(Node& planet, Node& material, const CopyChannel& copy) {
  PressButton(planet, ParameterId(planet, copy.button));
  // Verifies the press worked by looking for a shader of the planet type in the target channel;
  // the channel may be empty, in which case nothing is found and this throws.
  if (!FindShaderOfType(ShaderInChannel(material, copy.channel), kVerdantaNodeType)) {
    throw std::runtime_error(std::string("the planet shader linked no copy of itself into the ") +
                             copy.name + " channel");
  }
}

std::unique_ptr<Document> ReadScene(const SceneInput& input) {
  return input.sceneFile.empty() ? NewPlanetScene() : LoadScene(PathFromUtf8(input.sceneFile));
}

std::string SceneName(const SceneInput& input) {
  // Used in error messages: a file appears quoted, e.g. "'v.json' holds no material".
  return input.sceneFile.empty() ? "the default planet" : "'" + input.sceneFile + "'";
}

Node& FirstMaterial(const Document& document, const SceneInput& input) {
  if (document.Materials().empty()) {
    throw std::runtime_error(SceneName(input) + " holds no material");
  }
  return *document.Materials().front();
}

Node& PlanetShader(Node& material, const SceneInput& input) {
  Node* planet = FindShaderOfType(ChannelShadersOf(material).colour, kVerdantaNodeType);
  if (!planet) {
    throw std::runtime_error("the colour channel of the first material of " + SceneName(input) +
                             " holds no planet shader to edit");
  }
  return *planet;
}

std::unique_ptr<Node> Copy(const Node& shader) {
  std::unique_ptr<Node> copy = CloneNode(shader);
  if (!copy) throw std::runtime_error("the planet shader could not be copied");
  return copy;
}

// Whether a press of a copy button would now bring something new into line. What a press
// copies is the module's to say, so ask it: in a material of their own, a copy of the shader
// as it was is pressed into line with a copy of the shader as it is.
bool EditsReachTheCopies(const Node& before, const Node& planet) {
  // The trial press happens in a throwaway document, so the real scene is untouched and everything
  // made here is freed on return.
  Document scratch;
  Node& material = scratch.AddMaterial(Node::Create(NODE_TYPE_STANDARD_MATERIAL));
  Node* edited = InsertShader(material, Copy(planet), nullptr);
  Node* copy = InsertShader(material, Copy(before), edited);
  LinkChannel(material, MATERIAL_CHANNEL_COLOR, edited);
  // The copy of the shader as it was sits in the bump channel, where a press of the bump button on
  // the edited copy will bring it into line.
  LinkChannel(material, kCopyChannels[0].channel, copy);
  PressButton(*edited, ParameterId(*edited, kCopyChannels[0].button));
  // Unchanged settings mean the edits touch nothing a press copies: e.g. an edit to a parameter
  // the press leaves alone keeps the copy equal to before, and the real copies are not pressed.
  return !(copy->settings == before.settings);
}

void ApplyEdits(Node& material, const SceneInput& input) {
  // With no edits, the copies stay as the scene holds them.
  if (input.preset.empty() && input.settings.empty()) return;
  Node& planet = PlanetShader(material, input);
  // Taken before any edit, as the reference for the trial press.
  const std::unique_ptr<Node> before = Copy(planet);
  if (!input.preset.empty()) ApplyPreset(planet, PathFromUtf8(input.preset));
  // Settings come after the preset, so a --set of the same parameter wins.
  for (const std::string& setting : input.settings) ApplySetting(planet, setting);
  if (!EditsReachTheCopies(*before, planet)) return;
  for (const CopyChannel& copy : kCopyChannels) {
    // Only channels that already hold a planet copy are pressed again; a channel without one does
    // not gain a copy here.
    if (FindShaderOfType(ShaderInChannel(material, copy.channel), kVerdantaNodeType)) {
      PressCopyButton(planet, material, copy);
    }
  }
}

void RequireShader(const Node* shader, bool needed, const char* channel, const SceneInput& input) {
  if (needed && !shader) {
    throw std::runtime_error(std::string("the ") + channel + " channel of the first material of " +
                             SceneName(input) + " holds no shader");
  }
}

}  // namespace

void AddSceneInputOptions(CLI::App& command, SceneInput& input) {
  // One limits text shared by the scene and preset help lines.
  const std::string limits =
      "at most " + JsonSizeLimitText() + ", nested " + std::to_string(kMaxJsonDepth) + " deep";
  command
      .add_option("scene", input.sceneFile,
                  "Scene document: JSON as `verdanta scene new` writes it, " + limits +
                      "; without one, the default planet")
      ->check(kFileNameCheck);
  command.add_option("--set", input.settings,
                     "NAME=VALUE: a parameter of the planet shader by its name, the value as a "
                     "scene stores it (7, 0.25, [1, 0, 0], a gradient or spline object), "
                     "nested " +
                         std::to_string(kMaxJsonDepth) +
                         " deep at most; may be "
                         "repeated; applied after --preset");
  command
      .add_option("--preset", input.preset,
                  "JSON file, " + limits +
                      ": an object of the planet shader's stored values by parameter name, in "
                      "the scene document's form, gradient and spline included")
      ->check(kFileNameCheck);
  AddPluginFolderOption(command, input.plugins);
}

OpenedScene OpenSceneInput(Host& host, const SceneInput& input, ChannelNeeds needs) {
  OpenedScene scene;
  // The host owns the document; scene.document points into it, so the host must outlive the
  // returned scene.
  scene.document = &host.AdoptDocument(ReadScene(input));
  Node& material = FirstMaterial(*scene.document, input);
  // Only the default planet gets presses here; a scene file keeps its channels as saved, so one
  // saved without a bump copy has none.
  if (input.sceneFile.empty()) {
    Node& planet = PlanetShader(material, input);
    PressCopyButton(planet, material, kCopyChannels[0]);
    // The displacement copy is made only when the caller needs that channel.
    if (needs.displacement) PressCopyButton(planet, material, kCopyChannels[1]);
  }
  // Edits come after the presses, so copies just made are brought into line with the edited shader
  // too.
  ApplyEdits(material, input);
  scene.material = &material;
  scene.shaders = ChannelShadersOf(material);
  // Checked after the edits, on the channels as they finally are.
  RequireShader(scene.shaders.bump, needs.bump, "bump", input);
  RequireShader(scene.shaders.displacement, needs.displacement, "displacement", input);
  scene.sphereObject = &SphereObjectFor(*scene.document, material);
  return scene;
}

std::vector<InputFile> InputsOf(const SceneInput& input) {
  std::vector<InputFile> inputs = {
      {ResolvePluginFolder(input.plugins), "the plug-in folder", true}};
  if (!input.sceneFile.empty()) inputs.push_back({PathFromUtf8(input.sceneFile), "the scene"});
  if (!input.preset.empty()) inputs.push_back({PathFromUtf8(input.preset), "the preset"});
  return inputs;
}

}  // namespace standin
