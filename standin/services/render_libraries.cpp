/*
 * Publishes the noise, gradient, gradient render-data and spline services as the ABI's function
 * tables. Each entry records a trace call first, then checks its pointers, then reinterprets the
 * opaque handle as the service object and forwards to it. Because a handle is the object's own
 * address, alloc entries return the new object cast to the handle type and free entries delete
 * through the reverse cast. The four table accessors each build their table once, on first call,
 * by assigning every entry named in the ABI's entry list and stamping the table's size.
 * HostColorSpaceConvert is the one traced forwarder that sits outside the tables, for the
 * application table.
 */
#include "standin/services/render_libraries.h"

#include <new>

#include "standin/controls/call_trace.h"
#include "standin/controls/controls.h"
#include "standin/services/color.h"
#include "standin/services/gradient.h"
#include "standin/services/noise.h"
#include "standin/services/spline.h"

namespace standin {

namespace {

// These casts are only meaningful for handles that really hold the address of the matching service
// object. Any other pointer reaches the service methods as a wrong type.
NoiseGenerator* AsNoise(HostNoise* noise) {
  return reinterpret_cast<NoiseGenerator*>(noise);
}
const NoiseGenerator* AsNoise(const HostNoise* noise) {
  return reinterpret_cast<const NoiseGenerator*>(noise);
}
Gradient* AsGradient(HostGradient* gradient) {
  return reinterpret_cast<Gradient*>(gradient);
}
const Gradient* AsGradient(const HostGradient* gradient) {
  return reinterpret_cast<const Gradient*>(gradient);
}
GradientRenderData* AsRenderData(HostGradientRenderData* data) {
  return reinterpret_cast<GradientRenderData*>(data);
}
const GradientRenderData* AsRenderData(const HostGradientRenderData* data) {
  return reinterpret_cast<const GradientRenderData*>(data);
}
SplineCurve* AsSpline(HostSplineCurve* curve) {
  return reinterpret_cast<SplineCurve*>(curve);
}
const SplineCurve* AsSpline(const HostSplineCurve* curve) {
  return reinterpret_cast<const SplineCurve*>(curve);
}

// A point as the trace shows it: by value, or "null".
template <typename... Rest>
void TracePoint(const char* operation, const Vector3* point, const Rest&... rest) {
  if (point) {
    Trace(operation, *point, rest...);
  } else {
    Trace(operation, static_cast<const void*>(nullptr), rest...);
  }
}

// ---------------------------------------------------------------- noise

HostNoise* NoiseAlloc(int32_t seed) {
  Trace("NoiseAlloc", seed);
  // The control makes NoiseAlloc answer null without constructing anything, so out-of-memory
  // handling can be exercised. The call is still traced first.
  if (Controls().failAllocations) return nullptr;
  // The nothrow form turns an allocation failure into a null handle instead of an exception
  // leaving through the table entry.
  return reinterpret_cast<HostNoise*>(new (std::nothrow) NoiseGenerator(seed));
}

void NoiseFree(HostNoise* noise) {
  Trace("NoiseFree", static_cast<const void*>(noise));
  // Deleting a null pointer does nothing, so NoiseFree(nullptr) is allowed.
  delete AsNoise(noise);
}

HostBool NoiseInitFbm(HostNoise* noise, int32_t octaves, double lacunarity, double h) {
  Trace("NoiseInitFbm", static_cast<const void*>(noise), octaves, lacunarity, h);
  // The && short-circuits, so a null handle answers 0 without calling InitFbm. Otherwise the bool
  // result becomes 0 or 1.
  return noise && AsNoise(noise)->InitFbm(octaves, lacunarity, h);
}

double NoiseSample(const HostNoise* noise, int32_t type, HostBool absolute, const Vector3* point,
                   double, double octaves, HostBool turbulence, double low, double high, int32_t) {
  // Tracing comes before the null checks, so refused calls also appear in the trace.
  TracePoint("NoiseSample", point, type, octaves);
  if (!noise || !point) return 0.0;
  // Both HostBool flags are compared with zero, so any nonzero value counts as true.
  return AsNoise(noise)->Sample(type, *point, octaves, absolute != 0, turbulence != 0, low, high);
}

double NoiseFbm(const HostNoise* noise, const Vector3* point, double, double octaves, int32_t) {
  TracePoint("NoiseFbm", point, octaves);
  if (!noise || !point) return 0.0;
  return AsNoise(noise)->Fbm(*point, octaves);
}

double NoiseRidged(const HostNoise* noise, const Vector3* point, double, double octaves,
                   double offset, double gain, int32_t) {
  TracePoint("NoiseRidged", point, octaves, offset, gain);
  if (!noise || !point) return 0.0;
  return AsNoise(noise)->Ridged(*point, octaves, offset, gain);
}

// ---------------------------------------------------------------- gradient

HostGradient* GradientAlloc() {
  Trace("GradientAlloc");
  return reinterpret_cast<HostGradient*>(new (std::nothrow) Gradient());
}

void GradientFree(HostGradient* gradient) {
  Trace("GradientFree", static_cast<const void*>(gradient));
  delete AsGradient(gradient);
}

HostBool GradientSetData(HostGradient* gradient, int32_t setting, int32_t value) {
  Trace("GradientSetData", static_cast<const void*>(gradient), setting, value);
  // Only the mode setting is accepted; any other setting, such as 1003, answers 0 and leaves the
  // gradient untouched. The value itself is stored without a range check.
  if (!gradient || setting != GRADIENT_SETTING_MODE) return 0;
  AsGradient(gradient)->mode = value;
  return 1;
}

int32_t InsertKnot(HostGradient* gradient, const GradientKnot* knot) {
  // When knot is null, position 0.0 is traced so the trace still has its key argument.
  Trace("InsertKnot", static_cast<const void*>(gradient), knot ? knot->position : 0.0);
  // -1 marks a refused insert. Otherwise the result is whatever index Insert reports, which is 0
  // and then 1 for knots added at 0.45 and then 1.0.
  if (!gradient || !knot) return -1;
  return AsGradient(gradient)->Insert(*knot);
}

int32_t KnotCount(const HostGradient* gradient) {
  Trace("KnotCount", static_cast<const void*>(gradient));
  return gradient ? AsGradient(gradient)->KnotCount() : 0;
}

GradientKnot GetKnot(const HostGradient* gradient, int32_t index) {
  Trace("GetKnot", static_cast<const void*>(gradient), index);
  // A null gradient gets the same knot that an out-of-range index gets: white, brightness 1,
  // position 0, bias 0.5, index 0, interpolation 2.
  return gradient ? AsGradient(gradient)->Knot(index) : FallbackKnot();
}

void SetKnot(HostGradient* gradient, int32_t index, const GradientKnot* knot) {
  Trace("SetKnot", static_cast<const void*>(gradient), index);
  if (gradient && knot) AsGradient(gradient)->SetKnot(index, *knot);
}

HostBool PrepareRenderData(const HostGradient* gradient, const RenderSetup* setup,
                           HostGradientRenderData** renderData, const char** error) {
  Trace("PrepareRenderData", static_cast<const void*>(gradient));
  // On every failure this clears *renderData when there is somewhere to write, and sets *error
  // when that pointer is given. A caller therefore never keeps a stale render-data pointer. With
  // all pointers null it writes nothing and just answers 0.
  const auto fail = [&](const char* text) {
    if (renderData) *renderData = nullptr;
    if (error) *error = text;
    return 0;
  };
  // The out-pointer is checked before the gradient, so a call with both null reports the missing
  // destination.
  if (!renderData) return fail("PrepareRenderData: nowhere to put the render data.");
  if (!gradient) return fail("PrepareRenderData: no gradient.");
  // This call has the same name as the wrapper, but the Gradient and setup arguments select the
  // service function. That function's null result is reported as out of memory.
  GradientRenderData* prepared = standin::PrepareRenderData(*AsGradient(gradient), setup);
  if (!prepared) return fail("PrepareRenderData: out of memory.");
  *renderData = reinterpret_cast<HostGradientRenderData*>(prepared);
  // Success clears any earlier text in *error, so a leftover message cannot be read as a failure.
  if (error) *error = nullptr;
  return 1;
}

// ---------------------------------------------------------------- gradient render data

Vector3 CalcGradientPixel(const HostGradientRenderData* data, double position) {
  Trace("CalcGradientPixel", static_cast<const void*>(data), position);
  // A null render-data handle evaluates to black.
  if (!data) return {0, 0, 0};
  return AsRenderData(data)->Evaluate(position);
}

void RenderDataRetain(HostGradientRenderData* data) {
  Trace("RenderDataRetain", static_cast<const void*>(data));
  // Reference counting belongs to the render data; a null handle is a no-op. A fresh render data
  // from PrepareRenderData already holds one reference.
  if (data) AsRenderData(data)->Retain();
}

void RenderDataRelease(HostGradientRenderData* data) {
  Trace("RenderDataRelease", static_cast<const void*>(data));
  if (data) AsRenderData(data)->Release();
}

// ---------------------------------------------------------------- spline

HostBool SplineSetKnotCount(HostSplineCurve* curve, int32_t count) {
  Trace("SplineSetKnotCount", static_cast<const void*>(curve), count);
  // SetKnotCount refuses a negative count or one above kMaxKnots, and then leaves the knots as
  // they were.
  return curve && AsSpline(curve)->SetKnotCount(count);
}

int32_t SplineKnotCount(const HostSplineCurve* curve) {
  Trace("SplineKnotCount", static_cast<const void*>(curve));
  return curve ? AsSpline(curve)->KnotCount() : 0;
}

SplineKnot* SplineKnotAt(HostSplineCurve* curve, int32_t index) {
  Trace("SplineKnotAt", static_cast<const void*>(curve), index);
  // The pointer points into the curve's knot vector. A later SetKnotCount reassigns that vector
  // and can leave the pointer dangling.
  return curve ? AsSpline(curve)->KnotAt(index) : nullptr;
}

Vector3 SplineEvaluate(const HostSplineCurve* curve, double x) {
  Trace("SplineEvaluate", static_cast<const void*>(curve), x);
  if (!curve) return {0, 0, 0};
  return AsSpline(curve)->Evaluate(x);
}

}  // namespace

// A table with every entry of its list in host_abi.h filled by the function of its name.
#define VERDANTA_FILL_ENTRY(result, name, parameters) filled.name = name;
// This is an immediately invoked lambda. `Table filled{}` zero-fills every slot, size gets
// sizeof(Table), and ENTRIES applies the fill macro once per listed entry. Each `filled.name =
// name` picks up the wrapper of the same name from the anonymous namespace. A slot absent from the
// list stays null.
#define VERDANTA_FILLED_TABLE(Table, ENTRIES) \
  [] {                                        \
    Table filled{};                           \
    filled.size = sizeof(Table);              \
    ENTRIES(VERDANTA_FILL_ENTRY)              \
    return filled;                            \
  }()

const NoiseLibrary& NoiseLibraryTable() {
  // A function-local static is initialised once, thread-safely, on first call, and every later
  // call returns the same table.
  static const NoiseLibrary table = VERDANTA_FILLED_TABLE(NoiseLibrary, NOISE_LIBRARY_ENTRIES);
  return table;
}

const GradientLibrary& GradientLibraryTable() {
  static const GradientLibrary table =
      VERDANTA_FILLED_TABLE(GradientLibrary, GRADIENT_LIBRARY_ENTRIES);
  return table;
}

const GradientRenderDataInterface& GradientRenderDataTable() {
  static const GradientRenderDataInterface table =
      VERDANTA_FILLED_TABLE(GradientRenderDataInterface, GRADIENT_RENDER_DATA_ENTRIES);
  return table;
}

const SplineLibrary& SplineLibraryTable() {
  static const SplineLibrary table = VERDANTA_FILLED_TABLE(SplineLibrary, SPLINE_LIBRARY_ENTRIES);
  return table;
}

#undef VERDANTA_FILLED_TABLE
#undef VERDANTA_FILL_ENTRY

// This is declared in the header for the application table. It traces the colour and mode, then
// answers whatever ColorSpaceConvert gives.
Vector3 HostColorSpaceConvert(Vector3 color, int32_t mode) {
  Trace("ColorSpaceConvert", color, mode);
  return ColorSpaceConvert(color, mode);
}

}  // namespace standin
