/*
 * Fills each pointer that the header's inline wrappers call, fetching it once from the host's
 * tables; a wrapper checks its pointer for null before every call.
 */
#include "host/render_services.h"

#include "host/host_interface.h"

namespace host {

void RenderServices::Find() {
  noiseSample = LibraryEntry(&NoiseLibrary::NoiseSample);
  noiseFbm = LibraryEntry(&NoiseLibrary::NoiseFbm);
  noiseRidged = LibraryEntry(&NoiseLibrary::NoiseRidged);
  gradientPixel = GradientRenderDataEntry(&GradientRenderDataInterface::CalcGradientPixel);
  splineEvaluate = LibraryEntry(&SplineLibrary::SplineEvaluate);
  childSample = ApplicationEntry(&HostApplicationTable::ChildShaderSample);
  objectMatrix = ApplicationEntry(&HostApplicationTable::ObjectMatrix);
}

}  // namespace host
