/*
 * Fills a new node's settings container with its defaults. These are the float, integer and colour
 * values from the parameter table, a six-knot colour gradient for terrain, and a two-knot height
 * spline. The gradient is built in host memory, copied into settings through a scoped data value,
 * and then freed. The spline is made inside the data value itself, shaped in place, and stored
 * with that value. If the host cannot make the gradient or the curve, that entry is left out and
 * the rest are still stored.
 */
#include "source/default_parameters.h"

#include "host/render_operations.h"
#include "host/scene_operations.h"
#include "source/parameter_table.h"

namespace verdanta {
namespace {

using host::ContainerSet;

// Every terrain knot shares brightness 1, bias 0.5, index 0 and smooth interpolation, so only
// colour and position differ between knots.
constexpr GradientKnot SmoothKnot(Vector3 color, double position) {
  return GradientKnot{color, 1.0, position, 0.5, 0, GRADIENT_INTERPOLATION_SMOOTH};
}

// Deep water, shallows, beach, then one flat green up to snow.
constexpr GradientKnot kTerrainKnots[] = {
    SmoothKnot({0.17, 0.346, 0.5}, 0.45),    SmoothKnot({0.2516, 0.5121, 0.74}, 0.49),
    SmoothKnot({0.665, 0.605, 0.452}, 0.55), SmoothKnot({0.26, 0.557, 0.217}, 0.58),
    SmoothKnot({0.26, 0.557, 0.217}, 0.92),  SmoothKnot({1.0, 1.0, 1.0}, 1.0)};

// Leaves (0, 0) horizontally and reaches (1, 1) from straight below.
void ShapeHeightCurve(HostSplineCurve* curve) {
  host::SplineSetKnotCount(curve, 2);
  if (SplineKnot* start = host::SplineKnotAt(curve, 0)) {
    start->position = Vector3{0, 0, 0};
    start->flags |= SPLINE_KNOT_TANGENTS_SET;
    start->rightTangent = Vector3{0.4, 0, 0};
  }
  if (SplineKnot* end = host::SplineKnotAt(curve, 1)) {
    end->position = Vector3{1, 1, 0};
    end->flags |= SPLINE_KNOT_TANGENTS_SET;
    end->leftTangent = Vector3{0, -0.65, 0};
  }
}

}  // namespace

void StoreDefaultValues(HostContainer* settings) {
  for (const Parameter& parameter : kParameters) {
    const ParameterValue& value = parameter.value;
    // Entries of any other type, such as buttons, store nothing here.
    if (value.type == DATA_TYPE_FLOAT) ContainerSet(settings, parameter.id, value.number);
    if (value.type == DATA_TYPE_INT32) ContainerSet(settings, parameter.id, value.integer);
    if (value.type == DATA_TYPE_COLOR) ContainerSet(settings, parameter.id, value.color);
  }
}

void StoreDefaultGradient(HostContainer* settings) {
  HostGradient* gradient = host::GradientAlloc();
  if (gradient == nullptr) return;
  host::GradientSetData(gradient, GRADIENT_SETTING_MODE, GRADIENT_MODE_COLOR);
  for (const GradientKnot& knot : kTerrainKnots) host::InsertKnot(gradient, knot);
  {
    host::ScopedDataValue value;
    if (host::DataSetCustom(value.Get(), DATA_TYPE_GRADIENT, gradient)) {
      ContainerSet(settings, VERDANTA_TERRAIN_GRADIENT, value.Get());
    }
  }
  host::GradientFree(&gradient);
}

void StoreDefaultSpline(HostContainer* settings) {
  host::ScopedDataValue value;
  host::DataMakeCustom(value.Get(), DATA_TYPE_SPLINE);
  auto* curve = static_cast<HostSplineCurve*>(host::DataCustom(value.Get(), DATA_TYPE_SPLINE));
  // When the host gives no curve, the spline is left out, and the scoped value is still released
  // on return.
  if (curve == nullptr) return;
  ShapeHeightCurve(curve);
  ContainerSet(settings, VERDANTA_HEIGHT_SPLINE, value.Get());
}

}  // namespace verdanta
