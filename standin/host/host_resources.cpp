/*
 * Serves a module's resource folder behind the opaque HostResource handle, which is a
 * ResourceFolder made by new in ResourceLoad and deleted in ResourceFree, with a counter of the
 * live ones. Failures return null or an empty text and put their reason in the host's log instead
 * of throwing. HostDescriptionLibraryTable wraps the scene's description library so that a refused
 * registration also says why.
 */
#include "standin/host/host_resources.h"

#include <atomic>
#include <exception>
#include <string>

#include "standin/controls/call_trace.h"
#include "standin/controls/controls.h"
#include "standin/host/host_records.h"
#include "standin/platform/platform_io.h"
#include "standin/resources/input_error.h"
#include "standin/resources/resource_folder.h"
#include "standin/scene/scene_services.h"

namespace standin {

namespace {
std::atomic<size_t> liveResources{0};
}

HostResource* ResourceLoad(const char* folder) noexcept {
  Trace("ResourceLoad", std::string(folder ? folder : ""));
  if (Controls().failResourceLoad || !folder) return nullptr;
  // Load or the path conversion may throw; catching here keeps the noexcept entry from ending the
  // process and turns the error into a log line.
  try {
    auto* resources = new ResourceFolder(ResourceFolder::Load(PathFromUtf8(folder)));
    ++liveResources;
    return reinterpret_cast<HostResource*>(resources);
  } catch (const std::exception& error) {
    Records().hostLog.push_back(error.what());
    return nullptr;
  }
}

const char* ResourceString(HostResource* resources, int32_t id) noexcept {
  Trace("ResourceString", static_cast<const void*>(resources), id);
  if (!resources) return "";
  const auto* folder = reinterpret_cast<const ResourceFolder*>(resources);
  const std::string* text = folder->FindString(id);
  if (!text) {
    // For id 7 the line names the strings file and "/7".
    Records().hostLog.push_back(InputLine(folder->StringsFile().string(), "/" + std::to_string(id),
                                          "no such string; the module gets an empty text"));
  }
  return text ? text->c_str() : "";
}

void ResourceFree(HostResource* resources) noexcept {
  Trace("ResourceFree", static_cast<const void*>(resources));
  if (!resources) return;
  delete reinterpret_cast<ResourceFolder*>(resources);
  --liveResources;
}

namespace {

HostBool DescriptionRegisterWithReason(int32_t id, const char* name,
                                       HostResource* resources) noexcept {
  // Calls the scene's own table, not the wrapped one, so the wrapper does not call itself.
  if (DescriptionLibraryTable().DescriptionRegister(id, name, resources)) return true;
  const std::string description = "description \"" + std::string(name ? name : "") + "\"";
  const auto* folder = reinterpret_cast<const ResourceFolder*>(resources);
  Records().hostLog.push_back(folder ? "no " + description + " in '" +
                                           (folder->Path() / "description").string() + "'"
                                     : description + " registered without the module's resources");
  return false;
}

}  // namespace

const DescriptionLibrary& HostDescriptionLibraryTable() {
  // Built once, on the first call: a copy of the scene's table with only the registration entry
  // replaced.
  static const DescriptionLibrary table = [] {
    DescriptionLibrary withReason = DescriptionLibraryTable();
    withReason.DescriptionRegister = DescriptionRegisterWithReason;
    return withReason;
  }();
  return table;
}

size_t LiveResourceCount() {
  return liveResources.load();
}

}  // namespace standin
