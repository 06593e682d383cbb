/*
 * Chooses the folder plug-ins are loaded from. A non-empty --plugins value wins, then the
 * VERDANTA_PLUGINS environment variable, then the first default folder that exists. If none
 * exists, it throws a HostError that lists every folder it looked in.
 */
#include "standin/cli/plugin_folder.h"

#include <system_error>
#include <vector>

#include "standin/host/host_error.h"
#include "standin/platform/platform_io.h"
#include "standin/resources/json_reader.h"

namespace standin {

namespace fs = std::filesystem;

namespace {

// For an executable at /a/build/bin/verdanta the first candidate is /a/build/plugins; it is
// skipped when the executable's path is unknown, and ./plugins always follows.
std::vector<fs::path> DefaultPluginFolders() {
  std::vector<fs::path> folders;
  fs::path executable = ExecutableFile();
  if (!executable.empty()) folders.push_back(executable.parent_path().parent_path() / "plugins");
  folders.push_back(fs::current_path() / "plugins");
  return folders;
}

}  // namespace

void AddPluginFolderOption(CLI::App& command, std::string& folder) {
  // The help text includes the JSON size limit so it matches what the reader enforces.
  command.add_option("--plugins", folder,
                     "Plug-in folder: a folder of module folders, or one module folder, whose "
                     "res/ files are JSON of at most " +
                         JsonSizeLimitText() +
                         ". Default: the environment's VERDANTA_PLUGINS, then plugins/ beside the "
                         "executable's build folder, then ./plugins");
}

fs::path ResolvePluginFolder(const std::string& option) {
  if (!option.empty()) return PathFromUtf8(option);
  // Read here rather than by the option parser, which would take it in Windows' ANSI code page.
  const std::string variable = Utf8Environment("VERDANTA_PLUGINS");
  if (!variable.empty()) return PathFromUtf8(variable);
  std::string looked;
  for (const fs::path& folder : DefaultPluginFolders()) {
    std::error_code error;
    // The error_code overload makes an unreadable path count as "not a folder" rather than
    // throwing, so the search moves on.
    if (fs::is_directory(folder, error)) return folder;
    looked += (looked.empty() ? "" : ", ") + folder.string();
  }
  // Every candidate is listed, comma-separated, so the message shows where a folder could be put.
  throw HostError("no plug-in folder found (looked in " + looked +
                  "); name one with --plugins DIR or VERDANTA_PLUGINS");
}

}  // namespace standin
