/*
 * Turns the node's settings into the members a render reads, and gives them back afterwards.
 * InitRender runs fixed steps: terrain and ice values, the child colour and falloff (rewriting the
 * child's gradient when there is a child), child strength, clouds, then the terrain gradient; a
 * failed gradient preparation returns before the noise generator, the child preparation, the
 * height spline and the offset are set. FreeRender balances each counted child preparation and
 * frees the generator.
 */
#include "host/render_operations.h"
#include "host/scene_operations.h"
#include "source/child_gradient.h"
#include "source/flavour.h"
#include "source/parameter_table.h"
#include "source/seed_offsets.h"
#include "source/verdanta.h"

namespace verdanta {
namespace {

using host::ContainerGet;

const int32_t kTerrainOctaves = 20;

// Colours typed by the user are sRGB; a linear document wants them converted unless the
// host, when asked, says it converts them itself.
bool ShouldLinearise(const RenderSetup* setup) {
  // No setup, or a setup that does not convert colours, keeps the colour as typed.
  if (setup == nullptr || !setup->convertColors) return false;
  if (setup->colorProfile != COLOR_PROFILE_LINEAR) return false;
  // The host is asked only when queryFirst is set; its true answer keeps the colour.
  return !(setup->queryFirst && host::ColorQuery(setup->queryContext));
}

}  // namespace

int32_t VerdantaShader::GetRenderInfo(HostNode*) {
  return RENDER_INFO_HIT_SPACE | RENDER_INFO_BUMP_SUBSAMPLES;
}

int32_t VerdantaShader::InitRender(HostNode* node, const RenderSetup* setup) {
  const HostContainer* settings = host::NodeContainer(node);
  ReadTerrainValues(settings);
  ReadChildValues(settings, setup);
  host::ScopedDataValue childGradient;
  if (childShader != nullptr) {
    UpdateChildGradient(childShader, childGradient.Get(), childColor, childFalloff);
  }
  // An absent strength counts as 0.5.
  childStrength = ContainerGet(settings, VERDANTA_CHILD_STRENGTH, 0.5);
  ReadCloudValues(settings);
  // Returning here leaves the generator, child preparation and height spline as they were.
  if (!PrepareGradient(settings, setup)) return RENDER_PREPARATION_FAILED;
  services.Find();
  PrepareNoise();
  PrepareChild(setup);
  heightSpline = static_cast<const HostSplineCurve*>(
      host::DataCustom(ContainerGet(settings, VERDANTA_HEIGHT_SPLINE), DATA_TYPE_SPLINE));
  offset = SeedOffset(seed, kOffsetDrawOrder);
  return RENDER_PREPARATION_OK;
}

void VerdantaShader::FreeRender(HostNode*) {
  // Once per counted InitRender; the count ends at zero, so a second FreeRender frees no child.
  while (childShader != nullptr && childRenderCount > 0) {
    host::ChildShaderFreeRender(childShader);
    --childRenderCount;
  }
  host::NoiseFree(&terrainNoise);
}

void VerdantaShader::ReadTerrainValues(const HostContainer* settings) {
  // Scale 0.5 gives 1 / 50 = 0.02.
  terrainFrequency = 1.0 / (ContainerGet(settings, VERDANTA_TERRAIN_SCALE, 0.0) * 100.0);
  // Roughness 0.25 gives H 0.75; lacunarity 0.75 below gives 1.75.
  terrainH = 1.0 - ContainerGet(settings, VERDANTA_TERRAIN_ROUGHNESS, 0.0);
  terrainLacunarity = ContainerGet(settings, VERDANTA_TERRAIN_LACUNARITY, 0.0) + 1.0;
  detail = ContainerGet(settings, VERDANTA_TERRAIN_DETAIL, 0.0);
  seed = ContainerGet(settings, VERDANTA_SEED, int32_t{0});
  detailScale = 1.0;
  heightBlendWeight = 0.5;
  iceSizeV0 = ContainerGet(settings, VERDANTA_ICE_V0_SIZE, 0.0);
  iceAmountV0 = ContainerGet(settings, VERDANTA_ICE_V0_AMOUNT, 0.0) * 10.0;
  iceSizeV1 = ContainerGet(settings, VERDANTA_ICE_V1_SIZE, 0.0);
  iceAmountV1 = ContainerGet(settings, VERDANTA_ICE_V1_AMOUNT, 0.0) * 10.0;
  iceUpper = ContainerGet(settings, VERDANTA_ICE_THRESHOLD, 0.0);
  // Threshold 0.35 gives a lower bound of about 0.2; 0.1 would give -0.05, clamped to 0.
  iceLower = iceUpper - 0.15;
  if (iceLower < 0.0) iceLower = 0.0;
}

void VerdantaShader::ReadChildValues(const HostContainer* settings, const RenderSetup* setup) {
  childColor = ContainerGet(settings, VERDANTA_CHILD_COLOR, Vector3{0, 0, 0});
  childFalloff = ContainerGet(settings, VERDANTA_CHILD_FALLOFF, 0.0);
  if (ShouldLinearise(setup)) {
    childColor = host::ColorSpaceConvert(childColor, COLOR_CONVERSION_SRGB_TO_LINEAR);
  }
}

void VerdantaShader::ReadCloudValues(const HostContainer* settings) {
  cloudNoiseType = ContainerGet(settings, VERDANTA_CLOUD_NOISE, int32_t{0});
  cloudThreshold = 1.0 - ContainerGet(settings, VERDANTA_CLOUD_COVERAGE, 0.0);
  cloudIntensity = ContainerGet(settings, VERDANTA_CLOUD_INTENSITY, 0.0) * 10.0;
  // Scale 1 gives (1 / 1) / 50 = 0.02, scale 4 gives 0.005.
  const double scale = ContainerGet(settings, VERDANTA_CLOUD_SCALE, 0.0);
  // Tiny, zero and negative scales all take the frequency of the smallest allowed one.
  cloudFrequency = scale < 0.001 ? 20.0 : (1.0 / scale) / 50.0;
}

bool VerdantaShader::PrepareGradient(const HostContainer* settings, const RenderSetup* setup) {
  gradient = static_cast<const HostGradient*>(
      host::DataCustom(ContainerGet(settings, VERDANTA_TERRAIN_GRADIENT), DATA_TYPE_GRADIENT));
  // A missing gradient is no failure: the render goes on without one.
  if (gradient == nullptr) return true;
  HostGradientRenderData* prepared = nullptr;
  const char* error = nullptr;
  const bool ready = host::PrepareRenderData(gradient, setup, &prepared, &error);
  // Adopted even on failure, so what was held before is given back and replaced.
  gradientRenderData.Adopt(prepared);
  return ready;
}

void VerdantaShader::PrepareNoise() {
  // The host should have freed it, but a generator left from an earlier render must not leak.
  host::NoiseFree(&terrainNoise);
  // A null generator leaves the node unprepared, yet InitRender still succeeds.
  terrainNoise = host::NoiseAlloc(seed);
  if (terrainNoise != nullptr) {
    host::NoiseInitFbm(terrainNoise, kTerrainOctaves, terrainLacunarity, terrainH);
  }
}

void VerdantaShader::PrepareChild(const RenderSetup* setup) {
  if (childShader == nullptr) return;
  host::ChildShaderInitRender(childShader, setup);
  // Counted so FreeRender calls ChildShaderFreeRender as many times as this ran.
  ++childRenderCount;
}

}  // namespace verdanta
