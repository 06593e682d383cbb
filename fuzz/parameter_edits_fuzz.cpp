#include "fuzz/parameter_edits_fuzz.h"

#include <memory>

#include "fuzz/fuzz_host.h"
#include "standin/resources/input_error.h"
#include "standin/scene/scene_file.h"

namespace standin {

namespace {

// A planet made once, its stored values put back for each input: making a new one each time
// would cost more than the edit under test.
class ReusedPlanet {
 public:
  ReusedPlanet()
      : scene_(FuzzPlanet()),
        shader_(*scene_->Materials().front()->shaders.front()),
        initial_(shader_.settings) {}

  Node& Fresh() {
    shader_.settings = initial_;
    return shader_;
  }
  const Container& Initial() const { return initial_; }

 private:
  std::unique_ptr<Document> scene_;
  Node& shader_;
  Container initial_;
};

// Never destroyed, as the host they need is not.
ReusedPlanet& Edited() {
  static ReusedPlanet* planet = new ReusedPlanet;
  return *planet;
}

ReusedPlanet& Reloaded() {
  static ReusedPlanet* planet = new ReusedPlanet;
  return *planet;
}

}  // namespace

Node& FreshPlanetShader() {
  return Edited().Fresh();
}

void RequireUnchanged(const Node& planet) {
  if (!(planet.settings == Edited().Initial())) FuzzFailure("a refused edit changed the shader");
}

void RequirePresetRoundTrip(const Node& planet) {
  const nlohmann::json saved = SaveParameters(planet);
  Node& again = Reloaded().Fresh();
  try {
    ApplyParameters(again, saved, "saved.json");
  } catch (const InputError& error) {
    FuzzFailure(std::string("the saved preset does not apply: ") + error.what());
  }
  if (SaveParameters(again) != saved) FuzzFailure("the saved preset gives another shader");
}

}  // namespace standin
