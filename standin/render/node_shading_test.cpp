/*
 * Prepares the fixture's colour and bump shaders. It then renders an image and bakes colour and
 * bump height maps, once with one thread and once with eight, and requires identical results.
 */
#include "standin/render/node_shading.h"

#include <gtest/gtest.h>

#include <cstring>

#include "standin/render/bake.h"
#include "standin/render/prepared_shaders.h"
#include "standin/render/renderer.h"
#include "standin/testing/planet_fixture.h"

namespace standin {
namespace {

// Many threads at once through the real module: every pixel depends on its coordinates alone,
// so the thread count must not show in the image.
using NodeShadingConcurrencyTest = PlanetFixture;

bool SameBits(const Vector3& a, const Vector3& b) {
  // Compares bit patterns rather than values, so 0.0 and -0.0 differ and a NaN matches only the
  // same NaN.
  return std::memcmp(&a, &b, sizeof(Vector3)) == 0;
}

TEST_F(NodeShadingConcurrencyTest, RendersTheSameImageOnOneThreadAndOnEight) {
  // prepared is declared first, so it outlives every render and bake that samples the shaders, as
  // NodeShading requires.
  const PreparedShaders prepared({shaders.colour, shaders.bump}, LinearRenderSetup(document, 8));
  const NodeShading colour(*shaders.colour), bump(*shaders.bump);
  view.colour = &colour;
  view.bump = &bump;
  RenderSettings settings;
  settings.width = 64;
  settings.height = 64;
  settings.threads = 1;
  const Image alone = Render(view, settings);
  settings.threads = 8;
  const Image together = Render(view, settings);
  // The thread count must not change the image's size either.
  ASSERT_EQ(alone.pixels.size(), together.pixels.size());
  for (size_t i = 0; i < alone.pixels.size(); ++i) {
    ASSERT_TRUE(SameBits(alone.pixels[i], together.pixels[i])) << "pixel " << i;
  }
}

TEST_F(NodeShadingConcurrencyTest, BakesTheSameMapsOnOneThreadAndOnEight) {
  const PreparedShaders prepared({shaders.colour, shaders.bump}, LinearRenderSetup(document, 8));
  const NodeShading colour(*shaders.colour), bump(*shaders.bump);
  const BakeSettings alone{64, 32, 1}, together{64, 32, 8};
  const Image colourAlone = BakeColour(colour, alone);
  const Image colourTogether = BakeColour(colour, together);
  for (size_t i = 0; i < colourAlone.pixels.size(); ++i) {
    ASSERT_TRUE(SameBits(colourAlone.pixels[i], colourTogether.pixels[i])) << "texel " << i;
  }
  // Height pixels are compared as whole vectors of values.
  EXPECT_EQ(BakeHeight(bump, HeightChannel::kBump, alone).pixels,
            BakeHeight(bump, HeightChannel::kBump, together).pixels);
}

}  // namespace
}  // namespace standin
