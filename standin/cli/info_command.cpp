// verdanta info: load the module and show what it declares, registers and logs.
#include <cstdio>
#include <memory>
#include <string>

#include "standin/cli/command_registry.h"
#include "standin/cli/module_report.h"
#include "standin/cli/plugin_folder.h"
#include "standin/host/host.h"
#include "standin/host/host_error.h"

namespace standin {

namespace {

struct InfoOptions {
  std::string plugins;
  bool json = false;
};

// Builds the report from the loaded host and prints it to stdout: as JSON indented by two with a
// trailing newline when --json is set, otherwise as plain text.
void PrintReport(const Host& host, const InfoOptions& options) {
  ModuleReport report = ReportModule(host);
  std::string text = options.json ? ReportJson(report).dump(2) + "\n" : ReportText(report);
  std::fputs(text.c_str(), stdout);
}

// On a HostError the report is still printed if the host counts as loaded, and then the same error
// is rethrown so the command still fails.
void RunInfo(const InfoOptions& options) {
  Host host;
  try {
    host.Load(ResolvePluginFolder(options.plugins));
  } catch (const HostError&) {
    // A module that failed to register is still there: its log says why.
    if (host.IsLoaded()) PrintReport(host, options);
    throw;
  }
  PrintReport(host, options);
}

void AddInfoCommand(CLI::App& app) {
  // Shared so the options outlive this function: CLI11 writes the parsed values into them, and the
  // callback, run after parsing, reads them.
  auto options = std::make_shared<InfoOptions>();
  CLI::App* command =
      app.add_subcommand("info", "Show what the module declares, registers and logs");
  AddPluginFolderOption(*command, options->plugins);
  command->add_flag("--json", options->json, "Print the report as JSON");
  command->footer(
      "Loads the module as the host does and shows its file, identifier, required host API "
      "version and flavour, the shader type it registers with its parameters (id, name, value "
      "type), and every line it wrote to the log.\n"
      "Exits non-zero with a one-line reason when the plug-in folder or the module is "
      "missing, the module has no c4d_main, refuses to start or fails to register.\n");
  command->callback([options] { RunInfo(*options); });
}

// Registers at static initialisation, so the info subcommand is added whenever
// AddRegisteredCommands runs, with no central list to edit.
const CommandRegistrar registrar("info", AddInfoCommand);

}  // namespace

}  // namespace standin
