/*
 * Finds the one module file of a plug-in folder: files with the platform's suffix in the folder
 * itself, or, when there are none, in its direct subfolders, never deeper. Entries are sorted by
 * name so results and error lists are repeatable, and every refusal is a one-line HostError naming
 * the folder.
 */
#include "standin/host/plugin_scan.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "standin/host/host_error.h"
#include "standin/platform/platform_io.h"

namespace standin {

namespace fs = std::filesystem;

namespace {

bool IsModuleFile(const fs::path& entry) {
  std::error_code error;
  // The error_code overload makes an entry that cannot be examined count as no module rather than
  // throw. extension() is only the last dot part, so "a.so.txt" gives ".txt".
  return fs::is_regular_file(entry, error) && entry.extension() == ModuleFileSuffix();
}

// The entries of `folder` that `accept` takes, in name order so that the scan is repeatable.
template <typename Accept>
std::vector<fs::path> EntriesOf(const fs::path& folder, Accept accept) {
  std::error_code error;
  std::vector<fs::path> entries = FolderEntries(folder, error);
  if (error) {
    throw HostError("cannot read plug-in folder '" + folder.string() + "': " + error.message());
  }
  std::vector<fs::path> found;
  for (fs::path& entry : entries) {
    if (accept(entry)) found.push_back(std::move(entry));
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<fs::path> ModuleFilesIn(const fs::path& folder) {
  return EntriesOf(folder, IsModuleFile);
}

std::vector<fs::path> ModuleFilesInSubfolders(const fs::path& folder) {
  std::vector<fs::path> found;
  auto isFolder = [](const fs::path& entry) {
    std::error_code error;
    return fs::is_directory(entry, error);
  };
  for (const fs::path& subfolder : EntriesOf(folder, isFolder)) {
    for (fs::path& file : ModuleFilesIn(subfolder)) found.push_back(std::move(file));
  }
  return found;
}

std::string Listed(const std::vector<fs::path>& files) {
  std::string text;
  // Puts ", " between names and nothing before the first.
  for (const fs::path& file : files) text += (text.empty() ? "" : ", ") + file.string();
  return text;
}

}  // namespace

const char* ModuleFileSuffix() {
#if defined(_WIN32)
  return ".xdl64";
#elif defined(__APPLE__)
  return ".xlib";
#else
  return ".so";
#endif
}

fs::path FindModuleFile(const fs::path& folder) {
  std::error_code error;
  const fs::file_status status = fs::status(folder, error);
  // Checked before the error, so a missing folder gets its own message.
  if (status.type() == fs::file_type::not_found) {
    throw HostError("plug-in folder '" + folder.string() + "' does not exist");
  }
  // A loop of symbolic links, say, or a folder on the way that may not be entered.
  if (error) {
    throw HostError("cannot read plug-in folder '" + folder.string() + "': " + error.message());
  }
  if (!fs::is_directory(status)) {
    throw HostError("plug-in folder '" + folder.string() + "' is not a folder");
  }
  std::vector<fs::path> files = ModuleFilesIn(folder);
  // Subfolders are searched only when the folder itself holds no module, so a module beside
  // folders wins.
  if (files.empty()) files = ModuleFilesInSubfolders(folder);
  if (files.empty()) {
    throw HostError("no module file (*" + std::string(ModuleFileSuffix()) +
                    ") in plug-in folder '" + folder.string() + "'");
  }
  // Two or more matches are refused rather than picking one; the message lists all of them,
  // sorted.
  if (files.size() > 1) {
    throw HostError("several module files in plug-in folder '" + folder.string() +
                    "': " + Listed(files));
  }
  return files.front();
}

}  // namespace standin
