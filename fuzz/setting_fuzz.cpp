// Any text as a --set NAME=VALUE argument, applied to the default planet's shader: applied or
// refused with an InputError, leaving the shader as it was; what it leaves saves and applies
// again to the same shader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_host.h"
#include "fuzz/parameter_edits_fuzz.h"
#include "standin/cli/parameter_edits.h"
#include "standin/resources/input_error.h"
#include "standin/scene/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace standin;
  Node& planet = FreshPlanetShader();
  try {
    ApplySetting(planet, std::string(reinterpret_cast<const char*>(data), size));
  } catch (const InputError&) {
    RequireUnchanged(planet);
    return 0;
  }
  RequirePresetRoundTrip(planet);
  return 0;
}
