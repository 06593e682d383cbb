// Host libraries whose noise, spline and gradient preparation answer what a test chose, so
// that a module's arithmetic can be followed by hand. Lookups are traced as the host's own
// tables trace them; every other entry works as the host's own.
#pragma once

#include <cstdint>
#include <map>

#include "standin/services/gradient.h"

namespace standin {

struct KnownAnswers {
  double fbm = 0.0;
  double ridged = 0.0;
  std::map<int32_t, double> typedNoise;  // by noise type; 0 for the others
  double splineHeight = 0.0;             // the y of every spline point
  bool failGradientPreparation = false;  // PrepareRenderData reports an error
};

KnownAnswers& Known();

// Puts the known-answer noise and spline libraries in the host's place (test controls).
void UseKnownNoiseAndSpline();
// The host's gradient library, with PrepareRenderData failing while Known() says so.
void UseFailingGradientPreparation();

// A black-to-white gradient with linear steps: its colour at p is (p, p, p) for p in [0, 1].
Gradient GreyRamp();

}  // namespace standin
