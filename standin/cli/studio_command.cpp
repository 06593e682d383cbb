// verdanta studio: a local web page to design a planet with the module's own panels and a live
// preview, until Ctrl-C.
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

#include "standin/cli/atomic_file.h"
#include "standin/cli/command_registry.h"
#include "standin/cli/plugin_folder.h"
#include "standin/host/host.h"
#include "standin/platform/platform_io.h"
#include "standin/scene/planet_scene.h"
#include "standin/scene/scene_file.h"
#include "standin/studio/page_files.h"
#include "standin/studio/studio_server.h"
#include "standin/studio/studio_session.h"

namespace standin {

namespace {

// Defaults listen on IPv4 loopback at port 8421; an empty scene means the default planet.
struct StudioOptions {
  std::string plugins;
  std::string scene;
  std::string output;
  std::string address = "127.0.0.1";
  int port = 8421;
};

SaveTarget SaveTargetOf(const StudioOptions& options) {
  const std::string file = options.output.empty() ? options.scene : options.output;
  if (file.empty()) return {};
  return {file, [file](const std::string& text) { WriteFileAtomically(PathFromUtf8(file), text); }};
}

std::string Url(const std::string& address, int port) {
  const bool ipv6 = address.find(':') != std::string::npos;
  return "http://" + (ipv6 ? "[" + address + "]" : address) + ":" + std::to_string(port) + "/";
}

void RunStudio(const StudioOptions& options) {
  // The stop callback may run on another thread before the server exists or after Serve ends; the
  // pointer is null then and the request does nothing.
  std::atomic<StudioServer*> serving{nullptr};
  const InterruptRequestsStop signals([&serving] {
    if (StudioServer* server = serving.load()) server->Stop();
  });
  Host host;
  host.Load(ResolvePluginFolder(options.plugins));
  const SaveTarget save = SaveTargetOf(options);
  StudioSession session(
      options.scene.empty() ? NewPlanetScene() : LoadScene(PathFromUtf8(options.scene)), save);
  StudioServer server(session, ReadPageFiles(VERDANTA_STUDIO_PAGE));
  // Bind returns the port actually taken, which differs from the option when --port 0 asks for any
  // free one; the printed address uses it.
  const int port = server.Bind(options.address, options.port);
  // The string built from save.name lives until printf returns, so its c_str stays valid for the
  // call.
  std::printf("Verdanta studio: %s  (Ctrl-C to stop)\n%s\n", Url(options.address, port).c_str(),
              save.name.empty()
                  ? "Saving is off: give SCENE or -o FILE (the page can still download the scene)."
                  : ("Saves go to " + save.name).c_str());
  std::fflush(stdout);
  // Published only once bound and announced, and cleared when Serve returns, before `server` is
  // destroyed.
  serving = &server;
  server.Serve();
  serving = nullptr;
}

void AddStudioCommand(CLI::App& app) {
  // Held in a shared_ptr because the options bind to its fields by reference and the callback runs
  // after this function has returned.
  auto options = std::make_shared<StudioOptions>();
  CLI::App* command = app.add_subcommand(
      "studio", "Design a planet in the browser: the shader's panels and a live preview");
  command->add_option("scene", options->scene,
                      "Scene document to open (JSON); without one, the default planet");
  command->add_option("-o,--output", options->output,
                      "Scene file the page's Save writes; default: SCENE");
  // Ports outside 0 to 65535 are refused when the command line is parsed.
  command->add_option("--port", options->port, "Port to listen on; 0: any free one")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  command
      ->add_option("--address", options->address,
                   "Address to listen on; anything but this machine's loopback lets other "
                   "machines reach the studio")
      ->capture_default_str();
  AddPluginFolderOption(*command, options->plugins);
  command->footer(
      "Prints the address to open in a browser and serves until Ctrl-C. The page shows the "
      "parameter panel of the planet shader in the colour, bump or displacement channel of the "
      "scene's first material, as the shader answers where it sits, and a preview rendered as "
      "`verdanta render` renders it. Save writes the whole scene, as `verdanta scene` writes "
      "one, to -o FILE or else SCENE, whole or not at all; the page can also download the "
      "scene, the image and baked maps.\n"
      "Only requests addressed to the studio's own address are answered, and changes only "
      "from its own page.\n");
  command->callback([options] { RunStudio(*options); });
}

const CommandRegistrar registrar("studio", AddStudioCommand);

}  // namespace

}  // namespace standin
