/*
 * Builds, once each, copies of the host's noise, spline and gradient tables with a few entries
 * replaced, and installs them as test-control overrides. The replacements read one shared
 * KnownAnswers, so a test sets its numbers in Known(), installs the tables, and then checks the
 * module's results and the trace against them.
 */
#include "standin/testing/known_answers.h"

#include "standin/controls/call_trace.h"
#include "standin/controls/controls.h"
#include "standin/services/render_libraries.h"

namespace standin {

namespace {

double KnownSample(const HostNoise*, int32_t type, HostBool, const Vector3* point, double,
                   double octaves, HostBool, double, double, int32_t) {
  // A null point is answered but not traced; the answer is the test's number for `type`, or 0.0
  // when it has none, whatever the other arguments are.
  if (point) Trace("NoiseSample", *point, type, octaves);
  auto found = Known().typedNoise.find(type);
  return found == Known().typedNoise.end() ? 0.0 : found->second;
}

double KnownFbm(const HostNoise*, const Vector3* point, double, double octaves, int32_t) {
  if (point) Trace("NoiseFbm", *point, octaves);
  return Known().fbm;
}

double KnownRidged(const HostNoise*, const Vector3* point, double, double octaves, double offset,
                   double gain, int32_t) {
  if (point) Trace("NoiseRidged", *point, octaves, offset, gain);
  return Known().ridged;
}

Vector3 KnownSplineEvaluate(const HostSplineCurve* curve, double x) {
  Trace("SplineEvaluate", static_cast<const void*>(curve), x);
  return {x, Known().splineHeight, 0.0};
}

HostBool PrepareOrFail(const HostGradient* gradient, const RenderSetup* setup,
                       HostGradientRenderData** renderData, const char** error) {
  // The flag is read on every call, so a test may switch failure on and off after the table is
  // installed.
  if (!Known().failGradientPreparation) {
    return GradientLibraryTable().PrepareRenderData(gradient, setup, renderData, error);
  }
  Trace("PrepareRenderData", static_cast<const void*>(gradient));
  *renderData = nullptr;
  *error = "PrepareRenderData: the gradient cannot be prepared.";
  return 0;
}

const NoiseLibrary& KnownNoiseLibrary() {
  // Every entry starts as the host's own; only the three noise functions are swapped.
  static const NoiseLibrary table = [] {
    NoiseLibrary known = NoiseLibraryTable();
    known.NoiseSample = KnownSample;
    known.NoiseFbm = KnownFbm;
    known.NoiseRidged = KnownRidged;
    return known;
  }();
  return table;
}

const SplineLibrary& KnownSplineLibrary() {
  static const SplineLibrary table = [] {
    SplineLibrary known = SplineLibraryTable();
    known.SplineEvaluate = KnownSplineEvaluate;
    return known;
  }();
  return table;
}

const GradientLibrary& FailingGradientLibrary() {
  static const GradientLibrary table = [] {
    GradientLibrary failing = GradientLibraryTable();
    failing.PrepareRenderData = PrepareOrFail;
    return failing;
  }();
  return table;
}

}  // namespace

KnownAnswers& Known() {
  // One object for the whole program: its values stay from one test to the next until a test sets
  // them again.
  static KnownAnswers answers;
  return answers;
}

void UseKnownNoiseAndSpline() {
  Controls().libraryOverrides[LIBRARY_NOISE] = &KnownNoiseLibrary();
  Controls().libraryOverrides[LIBRARY_SPLINE] = &KnownSplineLibrary();
}

void UseFailingGradientPreparation() {
  Controls().libraryOverrides[LIBRARY_GRADIENT] = &FailingGradientLibrary();
}

Gradient GreyRamp() {
  Gradient ramp;
  ramp.Insert({{0, 0, 0}, 1.0, 0.0, 0.5, 0, GRADIENT_INTERPOLATION_LINEAR});
  ramp.Insert({{1, 1, 1}, 1.0, 1.0, 0.5, 0, GRADIENT_INTERPOLATION_LINEAR});
  return ramp;
}

}  // namespace standin
