#include "standin/studio/bake_download.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "standin/render/bake.h"
#include "standin/render/node_shading.h"
#include "standin/render/png_io.h"
#include "standin/render/prepared_shaders.h"
#include "standin/studio/request_error.h"

namespace standin {

namespace {

namespace fs = std::filesystem;

// The PNG writers write files: one of the studio's own, never a name from the browser,
// removed once read.
class ScratchFile {
 public:
  ScratchFile() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() / ("verdanta-studio-" + std::to_string(getpid()) + "-" +
                                         std::to_string(counter++) + ".png");
  }
  ~ScratchFile() {
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  std::string Path() const { return path_.string(); }
  std::string Bytes() const {
    std::ifstream stream(path_, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
  }

 private:
  fs::path path_;
};

constexpr HeightRange kHeightRange{0.0, 2.0};

}  // namespace

std::string BakePng(const PreviewScene& scene, BakedMap map, int width, int height) {
  Node* const shader = map == BakedMap::kColour ? scene.shaders.colour : scene.shaders.bump;
  if (!shader) {
    throw RequestError(map == BakedMap::kColour
                           ? "the colour channel holds no shader"
                           : "the bump channel holds no shader: press Copy to Bump Channel");
  }
  const BakeSettings settings{width, height, 0};
  ScratchFile file;
  {
    const PreparedShaders prepared({shader},
                                   LinearRenderSetup(scene.document, ResolveThreadCount(0)));
    if (map == BakedMap::kColour) {
      WriteColourPng(file.Path(), BakeColour(NodeShading(*shader), settings));
    } else {
      WriteHeightPng(file.Path(), BakeHeight(NodeShading(*shader), HeightChannel::kBump, settings),
                     kHeightRange);
    }
  }
  return file.Bytes();
}

}  // namespace standin
