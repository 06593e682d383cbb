// Bakes of the studio's scene for the page to download, as `verdanta bake` writes them: the
// colour map as 8-bit sRGB PNG, the bump channel's heights as 16-bit grey PNG spread over their
// baked range (stored in its text HeightRange), both sampled on the scene's sphere.
#pragma once

#include <string>

#include "standin/studio/studio_session.h"

namespace standin {

enum class BakedMap { kColour, kHeight };

// The PNG file's bytes. The scene must not be rendered meanwhile (hold the render gate).
// Throws RequestError when the map's channel holds no shader.
std::string BakePng(const PreviewScene& scene, BakedMap map, int width, int height);

}  // namespace standin
