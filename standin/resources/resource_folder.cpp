/*
 * Loads one module's resource folder into memory. It reads the string table of one language first,
 * then every .json file under description/, and parses each one against that table. Helper checks
 * refuse folders, pipes and other non-regular files before anything reads them. Each problem found
 * is thrown as an InputError that names the file and a place in it. The result owns its strings
 * and descriptions, and FindString and FindDescription look them up by id or by name.
 */
#include "standin/resources/resource_folder.h"

#include <algorithm>

#include "standin/platform/platform_io.h"
#include "standin/resources/input_error.h"
#include "standin/resources/json_reader.h"

namespace standin {

namespace {

// A resource file is read whole at load: a pipe there would hang the host, and a folder of
// that name hides the file the module meant to ship.
void RequireRegularFile(const std::filesystem::path& file, std::filesystem::file_status status) {
  if (std::filesystem::is_directory(status)) {
    throw InputError(file.string(), "/", "a folder, not a file");
  }
  if (!std::filesystem::is_regular_file(status)) {
    throw InputError(file.string(), "/", "not a regular file");
  }
}

StringTable ReadStrings(const std::filesystem::path& file) {
  StringTable strings;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  // A missing strings file gives an empty table rather than an error. Any other status failure
  // skips the type check here and goes on to the read.
  if (status.type() == std::filesystem::file_type::not_found) return strings;
  if (!error) RequireRegularFile(file, status);
  nlohmann::json document = ReadJsonFile(file);
  JsonReader reader(document, file.string());
  for (const auto& [key, text] : reader.Members()) {
    int32_t id = reader.Int32Key(key);
    // "020000" and "20000" would otherwise both claim string 20000
    if (!strings.emplace(id, text.String()).second) {
      text.Fail("the string " + std::to_string(id) + " is given twice");
    }
  }
  return strings;
}

std::vector<std::filesystem::path> DescriptionFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  // A missing description folder gives no files, whereas Load refuses a missing resource folder.
  if (!std::filesystem::is_directory(folder)) return files;
  std::error_code error;
  for (std::filesystem::path& entry : FolderEntries(folder, error)) {
    if (entry.extension() != ".json") continue;
    // When a link leads nowhere, status reports it as not found, so RequireRegularFile refuses it
    // as not a regular file.
    std::error_code unreadable;  // a link to nowhere, say: then not a regular file either
    RequireRegularFile(entry, std::filesystem::status(entry, unreadable));
    files.push_back(std::move(entry));
  }
  // A listing error is thrown only after the loop, so the entries listed before it have already
  // been checked.
  if (error) throw InputError(folder.string(), "/", "cannot read the folder: " + error.message());
  // Sorting fixes the load order. If XPlanet.json and YPlanet.json both name XPlanet, the
  // duplicate is reported in YPlanet.json.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

ResourceFolder ResourceFolder::Load(const std::filesystem::path& folder,
                                    const std::string& language) {
  if (!std::filesystem::is_directory(folder)) {
    throw InputError(folder.string(), "/", "no such resource folder");
  }
  ResourceFolder resources;
  resources.path_ = folder;
  resources.stringsFile_ = folder / ("strings_" + language) / "strings.json";
  // The strings are read before the descriptions because ParseDescription receives this table to
  // turn label ids into text.
  resources.strings_ = ReadStrings(resources.stringsFile_);
  for (const std::filesystem::path& file : DescriptionFiles(folder / "description")) {
    nlohmann::json document = ReadJsonFile(file);
    DescriptionResource description = ParseDescription(document, file.string(), resources.strings_);
    // The lookup runs before the push, so any match it finds comes from a file loaded earlier.
    if (const DescriptionResource* earlier = resources.FindDescription(description.name)) {
      throw InputError(file.string(), "/name",
                       "the description " + description.name + " is also in " + earlier->file);
    }
    resources.descriptions_.push_back(std::move(description));
  }
  return resources;
}

const std::string* ResourceFolder::FindString(int32_t id) const {
  auto found = strings_.find(id);
  return found == strings_.end() ? nullptr : &found->second;
}

const DescriptionResource* ResourceFolder::FindDescription(std::string_view name) const {
  for (const DescriptionResource& description : descriptions_) {
    if (description.name == name) return &description;
  }
  return nullptr;
}

}  // namespace standin
