// verdanta render: a lit planet as a PNG image (or a float map), from the default planet or a scene
// document.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "standin/cli/command_registry.h"
#include "standin/cli/image_output.h"
#include "standin/cli/output_check.h"
#include "standin/cli/plugin_folder.h"
#include "standin/cli/progress_line.h"
#include "standin/cli/scene_input.h"
#include "standin/host/host.h"
#include "standin/platform/platform_io.h"
#include "standin/render/image_checksum.h"
#include "standin/render/prepared_shaders.h"
#include "standin/render/rendered_view.h"
#include "standin/render/renderer.h"

namespace standin {

namespace {

// Used as the upper bound of CLI::Range for --width and --height, so a side of 16385 fails at
// parsing, before any scene is read.
constexpr int kMaxImageSide = 16384;
constexpr int kMaxThreads = 1024;

// Defaults here are what --help shows through capture_default_str; threads 0 means one per core.
struct RenderOptions {
  SceneInput scene;
  int width = 640;
  int height = 480;
  int threads = 0;
  std::string channel = "colour";
  bool displacement = false;
  std::string output = "planet.png";
  bool checksum = false;
};

std::string Task(const RenderOptions& options) {
  return "rendering " + std::to_string(options.width) + "x" + std::to_string(options.height);
}

// at() throws for a name outside the map; the IsMember check on --channel limits the parsed value
// to these three keys.
ChannelView ViewOfChannel(const std::string& channel) {
  const std::map<std::string, ChannelView> views = {{"colour", ChannelView::kColour},
                                                    {"bump", ChannelView::kBump},
                                                    {"displacement", ChannelView::kDisplacement}};
  return views.at(channel);
}

RenderSettings SettingsOf(const RenderOptions& options) {
  RenderSettings settings;
  settings.width = options.width;
  settings.height = options.height;
  settings.threads = options.threads;
  settings.view = ViewOfChannel(options.channel);
  settings.displacement = options.displacement;
  return settings;
}

void RunRender(const RenderOptions& options) {
  // Checked first, before plug-ins load or anything renders, so a bad or forbidden output path
  // fails at once and no image work is done.
  CheckOutputs({PathFromUtf8(options.output)}, InputsOf(options.scene), true);
  const RenderSettings settings = SettingsOf(options);
  Host host;
  host.Load(ResolvePluginFolder(options.scene.plugins));
  // The bump channel is required only when the bump view is asked for, and the displacement
  // channel only when the settings use it; OpenSceneInput throws with a one-line reason when a
  // required one is empty.
  const OpenedScene scene =
      OpenSceneInput(host, options.scene,
                     {settings.view == ChannelView::kBump, UsesDisplacementChannel(settings)});
  const RenderedView rendered(scene.shaders, settings, *scene.sphereObject);
  const PreparedShaders prepared(
      rendered.Shaders(), LinearRenderSetup(scene.document, ResolveThreadCount(options.threads)));
  ColourImageFile image(options.output, settings.width, settings.height);
  ExactChecksum checksum(settings.width, settings.height);
  {
    ProgressLine progress(Task(options));
    RenderRows(
        rendered.View(), settings,
        [&](int, const Vector3* row) {
          image.WriteRow(row);
          if (options.checksum) checksum.AddRow(row, settings.width);
        },
        progress.Reporter());
  }
  image.Finish();
  // Printed to stdout only after the image is finished, so a failed write exits before any
  // checksum appears.
  if (options.checksum) std::printf("%s\n", ChecksumText(checksum.Sum()).c_str());
}

void AddRenderCommand(CLI::App& app) {
  // Shared so the callback keeps the options alive after this function returns; CLI11 writes the
  // parsed values into its fields before calling it.
  auto options = std::make_shared<RenderOptions>();
  CLI::App* command = app.add_subcommand("render", "Render a lit planet as a PNG image");
  AddSceneInputOptions(*command, options->scene);
  command
      ->add_option("-o,--output", options->output,
                   "Image file to write: PNG, or a float map of the linear colour when it ends "
                   "in .pfm; - for a PNG on the standard output (not a terminal)")
      ->capture_default_str();
  command->add_option("--width", options->width, "Image width in pixels")
      ->check(CLI::Range(1, kMaxImageSide))
      ->capture_default_str();
  command->add_option("--height", options->height, "Image height in pixels")
      ->check(CLI::Range(1, kMaxImageSide))
      ->capture_default_str();
  command->add_option("--threads", options->threads, "Render threads; 0: one per core")
      ->check(CLI::Range(0, kMaxThreads))
      ->capture_default_str();
  command
      ->add_option("--channel", options->channel,
                   "What the image shows: colour (lit, with the bump channel's relief), or the "
                   "bump or displacement channel's height, unlit")
      ->check(CLI::IsMember({"colour", "bump", "displacement"}))
      ->capture_default_str();
  command->add_flag("--displacement", options->displacement,
                    "Move the surface by the displacement channel's height");
  command->add_flag("--checksum", options->checksum,
                    "Print a checksum of the image's exact 64-bit values: builds that compute "
                    "the same bits print the same");
  command->footer(
      "Without SCENE the default planet is rendered, set up as a user would: a new planet "
      "shader in the colour channel of a standard material, its VERDANTA_COPY_TO_BUMP button "
      "pressed so that a copy gives the relief (and VERDANTA_COPY_TO_DISPLACEMENT too when "
      "displacement is asked for). --set and --preset edit the colour channel's planet shader; "
      "when they change its terrain, its copies are brought into line as the buttons do.\n"
      "With SCENE the document's first material is rendered on the first sphere object drawn "
      "with it (its radius and matrix), or on a default sphere of radius 100 when none is.\n"
      "The image is encoded row by row as it is rendered, so memory stays small at any size.\n"
      "Bad arguments, scenes or presets exit non-zero with a one-line reason; the image is "
      "written whole or not at all (an interrupt included), never over a file the render "
      "reads, nor over a device or a pipe: - writes it to the standard output instead.\n");
  command->callback([options] { RunRender(*options); });
}

// A namespace-scope object, so the command is registered during static initialisation.
const CommandRegistrar registrar("render", AddRenderCommand);

}  // namespace

}  // namespace standin
