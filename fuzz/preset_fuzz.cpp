// Any text as a --preset file, applied to the default planet's shader: applied whole or
// refused with an InputError, leaving the shader as it was; what it leaves saves and applies
// again to the same shader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_host.h"
#include "fuzz/parameter_edits_fuzz.h"
#include "standin/resources/input_error.h"
#include "standin/resources/json_reader.h"
#include "standin/scene/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace standin;
  Node& planet = FreshPlanetShader();
  try {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ApplyParameters(planet, ParseJsonText(text, "preset.json"), "preset.json");
  } catch (const InputError&) {
    RequireUnchanged(planet);
    return 0;
  }
  RequirePresetRoundTrip(planet);
  return 0;
}
