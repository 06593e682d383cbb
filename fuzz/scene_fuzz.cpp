// Any text as a scene file. It loads or is refused with an InputError; what loads saves, and
// the saved scene loads again as the same document; every node shows its panel; the first
// material renders a few pixels, all of them finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "fuzz/fuzz_host.h"
#include "standin/render/material_view.h"
#include "standin/render/node_shading.h"
#include "standin/render/prepared_shaders.h"
#include "standin/resources/input_error.h"
#include "standin/resources/json_reader.h"
#include "standin/scene/panel.h"
#include "standin/scene/scene_file.h"

namespace standin {
namespace {

std::unique_ptr<Document> Load(const std::string& text, const std::string& file) {
  return LoadScene(ParseJsonText(text, file), file);
}

void RequireRoundTrip(const Document& document) {
  const nlohmann::json saved = SaveScene(document);
  std::unique_ptr<Document> reloaded;
  try {
    // The saved JSON is written out as text and parsed again, so the reload goes through the same
    // ParseJsonText and LoadScene path as the fuzz input. An InputError here means the loader
    // refuses something its own save produced.
    reloaded = Load(saved.dump(2), "saved.json");
  } catch (const InputError& error) {
    FuzzFailure(std::string("the saved scene does not load: ") + error.what());
  }
  // The two documents are compared by their saved JSON, so any difference SaveScene writes out
  // counts as a failure.
  if (SaveScene(*reloaded) != saved) FuzzFailure("the saved scene loads as another document");
}

void ShowEveryPanel(const Document& document) {
  // Materials, objects and free nodes each get their panel built, along with every shader in each
  // node's shader list.
  for (const auto* nodes : {&document.Materials(), &document.Objects(), &document.FreeNodes()}) {
    for (const auto& node : *nodes) {
      BuildPanel(*node);
      for (const auto& shader : node->shaders) BuildPanel(*shader);
    }
  }
}

const SurfaceShading* Use(std::optional<NodeShading>& slot, const Node* shader) {
  // The NodeShading is built inside the caller's optional, so it outlives this call and the
  // render. A null shader leaves that channel empty in the view.
  return shader ? &slot.emplace(*shader) : nullptr;
}

void RenderFirstMaterial(Document& document) {
  // A scene without materials has nothing to render, and it still passes.
  if (document.Materials().empty()) return;
  Node& material = *document.Materials().front();
  const ChannelShaders shaders = ChannelShadersOf(material);
  SceneView view = ViewOf(SphereObjectFor(document, material));
  std::optional<NodeShading> colour, bump, displacement;
  view.colour = Use(colour, shaders.colour);
  view.bump = Use(bump, shaders.bump);
  view.displacement = Use(displacement, shaders.displacement);
  RenderSettings settings;
  // Four by three pixels on one thread keeps each input cheap. Displacement is switched on so that
  // a displacement shader is sampled too.
  settings.width = 4;
  settings.height = 3;
  settings.threads = 1;
  settings.displacement = true;
  Image image;
  try {
    // The shaders stay prepared only while this scope lasts, which covers the Render call.
    const PreparedShaders prepared({shaders.colour, shaders.bump, shaders.displacement},
                                   LinearRenderSetup(&document, settings.threads));
    image = Render(view, settings);
  } catch (const std::runtime_error&) {
    return;  // a shader refused to prepare, as a host allows
  }
  for (const Vector3& pixel : image.pixels) {
    if (!std::isfinite(pixel.x) || !std::isfinite(pixel.y) || !std::isfinite(pixel.z)) {
      FuzzFailure("a rendered pixel is not finite");
    }
  }
}

}  // namespace
}  // namespace standin

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace standin;
  // The module is loaded before any input is parsed.
  FuzzHost();
  std::unique_ptr<Document> document;
  try {
    document = Load(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
  } catch (const InputError&) {
    return 0;
  }
  // The document is active only while the checks run, and it is cleared before the unique_ptr
  // destroys it at return.
  SetActiveDocument(document.get());
  RequireRoundTrip(*document);
  ShowEveryPanel(*document);
  RenderFirstMaterial(*document);
  SetActiveDocument(nullptr);
  return 0;
}
