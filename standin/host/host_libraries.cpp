/*
 * Serves library tables by id and one interface by name, tracing each request first. For
 * libraries, the controls decide in order: a taken-away library gives null, a test's override is
 * returned as is, and otherwise HandOut copies the host's table at the size from libraryTableSize.
 */
#include "standin/host/host_libraries.h"

#include <cstring>
#include <string>

#include "standin/controls/call_trace.h"
#include "standin/controls/controls.h"
#include "standin/host/host_resources.h"
#include "standin/host/table_controls.h"
#include "standin/scene/scene_services.h"
#include "standin/services/render_libraries.h"

namespace standin {

namespace {

int32_t ReportedSize(int32_t id) {
  auto found = Controls().libraryTableSize.find(id);
  // -1 when the test set no size; HandOut then keeps the full table.
  return found == Controls().libraryTableSize.end() ? -1 : found->second;
}

}  // namespace

const void* LibraryLookup(int32_t id) noexcept {
  Trace("LibraryLookup", id);
  if (Controls().missingLibraries.count(id)) return nullptr;
  auto replaced = Controls().libraryOverrides.find(id);
  if (replaced != Controls().libraryOverrides.end()) return replaced->second;
  int32_t size = ReportedSize(id);
  switch (id) {
    case LIBRARY_DESCRIPTION:
      return HandOut(HostDescriptionLibraryTable(), size);
    case LIBRARY_LAYER_SHADER:
      return HandOut(LayerShaderLibraryTable(), size);
    case LIBRARY_NOISE:
      return HandOut(NoiseLibraryTable(), size);
    case LIBRARY_GRADIENT:
      return HandOut(GradientLibraryTable(), size);
    case LIBRARY_SPLINE:
      return HandOut(SplineLibraryTable(), size);
    default:
      return nullptr;
  }
}

const void* InterfaceLookup(const char* name) noexcept {
  Trace("InterfaceLookup", std::string(name ? name : ""));
  // Null and every name but the gradient render data interface give null.
  if (!name || std::strcmp(name, GRADIENT_RENDER_DATA_INTERFACE) != 0) return nullptr;
  return HandOut(GradientRenderDataTable(), -1);
}

}  // namespace standin
