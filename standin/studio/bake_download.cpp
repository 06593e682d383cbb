/*
 * BakePng bakes one channel of the preview scene's shader into a PNG and returns the file's bytes.
 * It picks the colour or bump shader, names a temporary file in the map plan, and streams rows
 * from BakeRows into MapFiles. It then finishes the maps and reads the file back. DownloadFile
 * owns the temporary path and deletes the file when BakePng returns or throws.
 */
#include "standin/studio/bake_download.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "standin/render/bake.h"
#include "standin/render/baked_maps.h"
#include "standin/render/material_view.h"
#include "standin/render/node_shading.h"
#include "standin/render/prepared_shaders.h"
#include "standin/studio/request_error.h"

namespace standin {

namespace {

namespace fs = std::filesystem;

// The map writers write files: one of the studio's own, never a name from the browser,
// removed once read.
class DownloadFile {
 public:
  DownloadFile() {
    // The process id plus a shared atomic counter give each call its own file name, for example
    // verdanta-studio-<pid>-0.png, even when calls run concurrently.
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() / ("verdanta-studio-" + std::to_string(getpid()) + "-" +
                                         std::to_string(counter++) + ".png");
  }
  ~DownloadFile() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing, for example when the file was
    // never written.
    fs::remove(path_, ignored);
  }
  DownloadFile(const DownloadFile&) = delete;
  DownloadFile& operator=(const DownloadFile&) = delete;

  std::string Path() const { return path_.string(); }
  std::string Bytes() const {
    std::ifstream stream(path_, std::ios::binary);
    std::ostringstream bytes;
    // If the file cannot be opened, no bytes are copied and the result is an empty string.
    bytes << stream.rdbuf();
    return bytes.str();
  }

 private:
  fs::path path_;
};

}  // namespace

std::string BakePng(const PreviewScene& scene, BakedMap map, int width, int height) {
  // Every map other than kColour, including kHeight, uses the bump shader.
  Node* const shader = map == BakedMap::kColour ? scene.shaders.colour : scene.shaders.bump;
  if (!shader) {
    throw RequestError(map == BakedMap::kColour
                           ? "the colour channel holds no shader"
                           : "the bump channel holds no shader: press Copy to Bump Channel");
  }
  DownloadFile file;
  MapPlan plan;
  (map == BakedMap::kColour ? plan.colour : plan.heights.emplace_back()) = file.Path();
  BakeSettings settings;
  settings.width = width;
  settings.height = height;
  settings.sphere = ViewOf(*scene.sphereObject).sphere;
  plan.sphereRadius = settings.sphere.radius;
  {
    const PreparedShaders prepared({shader},
                                   LinearRenderSetup(scene.document, ResolveThreadCount(0)));
    const NodeShading shading(*shader);
    // The one shading fills only the slot that matches the requested map; the other slot stays
    // null.
    const BakeShadings shadings{map == BakedMap::kColour ? &shading : nullptr,
                                map == BakedMap::kHeight ? &shading : nullptr,
                                HeightChannel::kBump};
    MapFiles maps(plan, width, height, std::nullopt);
    MapRow converted(width);
    // Each baked row is converted and handed to the writers at its own row.y.
    BakeRows(shadings, settings, [&](const BakedRow& row) {
      converted.From(row);
      maps.TakeRow(row.y, converted.rgb.data(), converted.heights.data());
    });
    maps.Finish();
  }
  return file.Bytes();
}

}  // namespace standin
