// Test support for the commands that edit a scene's nodes: a small scene written to a file,
// and the shape of a failure.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/host_abi.h"
#include "standin/testing/run_command.h"
#include "standin/testing/temporary_folder.h"

namespace standin {

// Material "Planet": shader s1 (seed 7, scale 2) in the colour channel, s2 (defaults) in the
// bump channel and the edge gradient "rim" in neither.
inline nlohmann::json SmallScene() {
  return {{"format", "verdanta-scene"},
          {"version", 1},
          {"materials",
           {{{"name", "Planet"},
             {"channels", {{"color", "s1"}, {"bump", "s2"}}},
             {"shaders",
              {{{"id", "s1"},
                {"type", 1064031},
                {"parameters", {{"VERDANTA_SEED", 7}, {"VERDANTA_TERRAIN_SCALE", 2.0}}}},
               {{"id", "s2"}, {"type", 1064031}},
               {{"id", "rim"}, {"type", NODE_TYPE_EDGE_GRADIENT_SHADER}}}}}}},
          {"objects", nlohmann::json::array()}};
}

// Material "Planet" whose `channel` links the layer shader l0; l0 to l<levels - 1> each link
// the next one `links` times, and the last links the planet shader "planet".
inline nlohmann::json NestedLayerScene(int levels, int links, const std::string& channel) {
  nlohmann::json shaders = {{{"id", "planet"}, {"type", 1064031}}};
  for (int level = 0; level < levels; ++level) {
    const std::string below = level + 1 < levels ? "l" + std::to_string(level + 1) : "planet";
    const nlohmann::json layer = {{"kind", LAYER_KIND_SHADER}, {"shader", below}};
    shaders.push_back({{"id", "l" + std::to_string(level)},
                       {"type", NODE_TYPE_LAYER_SHADER},
                       {"layers", nlohmann::json::array_t(links, layer)}});
  }
  return {
      {"format", "verdanta-scene"},
      {"version", 1},
      {"materials", {{{"name", "Planet"}, {"channels", {{channel, "l0"}}}, {"shaders", shaders}}}},
      {"objects", nlohmann::json::array()}};
}

// The node path of the planet of NestedLayerScene: through the first layer of every level.
inline std::string NestedPlanetPath(int levels, const std::string& channel) {
  std::string path = "Planet/" + channel;
  for (int level = 0; level < levels; ++level) path += "/layer/0";
  return path;
}

inline std::filesystem::path WriteScene(const TemporaryFolder& folder, const std::string& name,
                                        const nlohmann::json& scene) {
  return folder.Write(name, scene.dump(2) + "\n");
}

inline void ExpectOneErrorLine(const CommandResult& result, const std::string& reason) {
  EXPECT_NE(result.exitCode, 0) << reason;
  std::vector<std::string> lines = Lines(result.err);
  ASSERT_EQ(lines.size(), 1u) << result.err;
  EXPECT_EQ(lines[0].rfind("verdanta: error: ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(reason), std::string::npos) << lines[0];
}

}  // namespace standin
