#include "fuzz/fuzz_host.h"

#include <cstdio>
#include <cstdlib>

#include "standin/scene/planet_scene.h"

namespace standin {

Host& FuzzHost() {
  // Never destroyed: the module stays loaded while libFuzzer runs inputs until it exits.
  static Host* host = [] {
    auto* loaded = new Host;
    loaded->Load(VERDANTA_PLUGIN_DIR);
    return loaded;
  }();
  return *host;
}

std::unique_ptr<Document> FuzzPlanet() {
  FuzzHost();
  return NewPlanetScene();
}

void FuzzFailure(const std::string& what) {
  std::fprintf(stderr, "fuzz: %s\n", what.c_str());
  std::abort();
}

}  // namespace standin
