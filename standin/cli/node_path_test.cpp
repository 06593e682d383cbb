/*
 * Tests FindNode against a small scene written as JSON and loaded with LoadScene. The fixture
 * holds one loaded document; Held finds the expected node by id in a material's list, and Failure
 * returns the thrown message, or "found" when the path resolves. One test checks that each good
 * path yields that exact node object, the other that each bad path fails with its full message.
 */
#include "standin/cli/node_path.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "standin/scene/scene_file.h"

namespace standin {
namespace {

constexpr int kEdge = NODE_TYPE_EDGE_GRADIENT_SHADER;
constexpr int kLayers = NODE_TYPE_LAYER_SHADER;

// Layers are added only when given, so a default null leaves the shader with no "layers" key.
nlohmann::json Shader(const std::string& id, int type, nlohmann::json layers = nullptr) {
  nlohmann::json shader = {{"id", id}, {"type", type}};
  if (!layers.is_null()) shader["layers"] = layers;
  return shader;
}

// Passing null gives a shader layer that links nothing, which the "links no shader" case needs.
nlohmann::json ShaderLayer(const nlohmann::json& shader) {
  return {{"kind", LAYER_KIND_SHADER}, {"shader", shader}};
}

// Planet: colour "c", bump the layer shader "L" (an image, "e", the layer shader "M" holding
// "f", an empty shader layer). Two materials named Moon, one named "0", and a free shader.
nlohmann::json PathScene() {
  // The layers of L are, by index, an image layer, "e", "M" and an empty shader layer; the failure
  // cases rely on these positions.
  nlohmann::json planetShaders = {
      Shader("c", kEdge),
      Shader(
          "L", kLayers,
          {{{"kind", LAYER_KIND_IMAGE}}, ShaderLayer("e"), ShaderLayer("M"), ShaderLayer(nullptr)}),
      Shader("e", kEdge),
      // Spelled out: clang reads a braced single element as the element itself, not an array.
      Shader("M", kLayers, nlohmann::json::array({ShaderLayer("f")})), Shader("f", kEdge)};
  // The same object is used twice, so materials 1 and 2 are both named Moon and both hold a shader
  // with the id "s1".
  nlohmann::json moon = {{"name", "Moon"}, {"shaders", {Shader("s1", kEdge)}}};
  // Materials by index: 0 Planet, 1 Moon, 2 Moon, 3 the one named "0".
  return {{"format", "verdanta-scene"},
          {"version", 1},
          {"materials",
           {{{"name", "Planet"},
             {"channels", {{"color", "c"}, {"bump", "L"}}},
             {"shaders", planetShaders}},
            moon,
            moon,
            {{"name", "0"}, {"shaders", {Shader("z", kEdge)}}}}},
          {"shaders", {Shader("free", kEdge)}}};
}

class NodePath : public ::testing::Test {
 protected:
  // Null when the id is absent, which the ASSERT_NE in the case loop turns into a failure naming
  // the path.
  const Node* Held(size_t material, const std::string& id) const {
    for (const auto& shader : document->Materials()[material]->shaders) {
      if (shader->name == id) return shader.get();
    }
    return nullptr;
  }

  std::string Failure(const std::string& path) const {
    try {
      FindNode(*document, path);
    } catch (const std::runtime_error& error) {
      return error.what();
    }
    // "found" can never equal an expected message, as each of those begins with "node path '".
    return "found";
  }

  // Each test gets its own freshly loaded document.
  std::unique_ptr<Document> document = LoadScene(PathScene(), "scene.json");
};

TEST_F(NodePath, NamesChannelsListsAndLayers) {
  struct Case {
    std::string path;
    const Node* node;
  };
  const Case cases[] = {
      {"Planet/color", Held(0, "c")},
      {"Planet/bump", Held(0, "L")},
      {"Planet/shaders/e", Held(0, "e")},
      {"Planet/bump/layer/1", Held(0, "e")},
      {"Planet/bump/layer/2", Held(0, "M")},
      {"Planet/bump/layer/2/layer/0", Held(0, "f")},
      {"Planet/shaders/M/layer/0", Held(0, "f")},
      {"1/shaders/s1", Held(1, "s1")},
      {"2/shaders/s1", Held(2, "s1")},
      {"0/shaders/z", Held(3, "z")},  // a name before an index
      {"3/shaders/z", Held(3, "z")},
      {"shaders/free", document->FreeNodes()[0].get()},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.node, nullptr) << c.path;
    EXPECT_EQ(&FindNode(*document, c.path), c.node) << c.path;
  }
  // The two Moon materials hold distinct nodes, so cases 1 and 2 prove that the index picks the
  // material.
  EXPECT_NE(Held(1, "s1"), Held(2, "s1"));
}

TEST_F(NodePath, APathThatNamesNothingFailsWithItsReason) {
  struct Case {
    std::string path;
    std::string reason;
  };
  // "" splits into one empty segment, so it fails as an empty segment rather than as a path that
  // ends; "9" is no name and past the four materials.
  const Case cases[] = {
      {"", "has an empty segment where a material should be"},
      {"Planet//color", "has an empty segment where a channel or 'shaders' should be"},
      {"Nowhere/color",
       "no material is named 'Nowhere' or has that index, and it is not 'shaders'"},
      {"9/color", "no material is named '9' or has that index, and it is not 'shaders'"},
      {"Moon/shaders/s1", "more than one material is named 'Moon'; use its index"},
      {"Planet", "ends where a channel or 'shaders' should follow"},
      {"Planet/colour", "'colour' is no channel (color, bump or displacement) nor 'shaders'"},
      {"Planet/displacement", "the displacement channel links no shader"},
      {"Planet/shaders", "ends where a shader id should follow"},
      {"Planet/shaders/zz", "no shader has the id 'zz' in Planet/shaders"},
      {"shaders/c", "no shader has the id 'c' in shaders"},
      {"Planet/color/layer/0", "Planet/color is no layer shader (its type is 1011103)"},
      {"Planet/bump/layers/1", "only 'layer' may follow a node"},
      {"Planet/bump/layer", "ends where a layer number should follow"},
      {"Planet/bump/layer/-1", "'-1' is no layer number"},
      {"Planet/bump/layer/4", "Planet/bump has 4 layers, numbered from 0"},
      {"Planet/bump/layer/0", "layer 0 of Planet/bump is no shader layer"},
      {"Planet/bump/layer/3", "layer 3 of Planet/bump links no shader"},
      {"Planet/bump/layer/2/layer/0/layer/0",
       "Planet/bump/layer/2/layer/0 is no layer shader (its type is 1011103)"},
  };
  for (const Case& c : cases) {
    // Whole messages are compared, the "node path '...'" prefix included.
    EXPECT_EQ(Failure(c.path), "node path '" + c.path + "': " + c.reason);
  }
}

}  // namespace
}  // namespace standin
