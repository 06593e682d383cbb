/*
 * Checks what a new verdanta node holds after Init: each table default at its id, the terrain
 * gradient knot by knot, and the height spline's knots and tangents. It also checks that a
 * gradient or spline the host cannot make is left out while everything else is still stored. The
 * last test reads the host call trace of making a shader and compares it, in order, with the
 * expected sequence. That sequence covers the container writes, the gradient and spline building,
 * and the child gradient update.
 */
#include "source/default_parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "source/parameter_table.h"
#include "standin/scene/node_callbacks.h"
#include "standin/testing/trace_reading.h"
#include "standin/testing/verdanta_fixture.h"

namespace verdanta {
namespace {

using standin::Controls;
using standin::Gradient;
using standin::Node;
using standin::SplineCurve;
using standin::TraceEntry;
using standin::Value;

// How the table's default of a parameter is stored; none for what Init makes or buttons.
std::optional<Value> StoredDefault(const Parameter& parameter) {
  switch (parameter.value.type) {
    case DATA_TYPE_FLOAT:
      return Value(parameter.value.number);
    case DATA_TYPE_INT32:
      return Value(parameter.value.integer);
    case DATA_TYPE_COLOR:
      return Value(parameter.value.color);
    default:
      return std::nullopt;
  }
}

void ExpectPlainDefaults(const Node& node) {
  for (const Parameter& parameter : kParameters) {
    const std::optional<Value> expected = StoredDefault(parameter);
    // Entries without a plain default, which are buttons and the values Init makes, are skipped
    // here and checked by their own tests.
    if (!expected) continue;
    const Value* stored = node.settings.Find(parameter.id);
    ASSERT_NE(stored, nullptr) << parameter.name;
    EXPECT_TRUE(*stored == *expected) << parameter.name;
  }
}

using DefaultParameters = standin::VerdantaNodeTest;

TEST_F(DefaultParameters, InitStoresEveryDefault) {
  LoadWithShader();
  ExpectPlainDefaults(*shader);
  ASSERT_NE(shader->settings.Find(VERDANTA_TERRAIN_GRADIENT), nullptr);
  // A non-null Get shows the stored value really holds a gradient, not just an entry under that
  // id.
  EXPECT_NE(shader->settings.Find(VERDANTA_TERRAIN_GRADIENT)->Get<Gradient>(), nullptr);
  ASSERT_NE(shader->settings.Find(VERDANTA_HEIGHT_SPLINE), nullptr);
  EXPECT_NE(shader->settings.Find(VERDANTA_HEIGHT_SPLINE)->Get<SplineCurve>(), nullptr);
  const auto buttons =
      std::count_if(std::begin(kParameters), std::end(kParameters),
                    [](const Parameter& p) { return p.value.type == DATA_TYPE_BUTTON; });
  // StoreDefaultValues writes only plain values, and the gradient and spline add two entries. The
  // count therefore agrees only when the table has exactly two entries that are neither plain nor
  // buttons, and nothing else is stored.
  EXPECT_EQ(shader->settings.Entries().size(), std::size(kParameters) - buttons)
      << "every parameter but the buttons, and nothing else";
}

TEST_F(DefaultParameters, TheTerrainGradientHasSixKnotsInOrder) {
  LoadWithShader();
  const Gradient* gradient = shader->settings.Find(VERDANTA_TERRAIN_GRADIENT)->Get<Gradient>();
  ASSERT_NE(gradient, nullptr);
  EXPECT_EQ(gradient->mode, GRADIENT_MODE_COLOR);
  struct Knot {
    Vector3 color;
    double position;
  };
  // The same colours and positions as the module's terrain table, in insertion order, since the
  // gradient keeps knots in the order they were inserted.
  const std::vector<Knot> expected = {
      {{0.17, 0.346, 0.5}, 0.45},   {{0.2516, 0.5121, 0.74}, 0.49}, {{0.665, 0.605, 0.452}, 0.55},
      {{0.26, 0.557, 0.217}, 0.58}, {{0.26, 0.557, 0.217}, 0.92},   {{1.0, 1.0, 1.0}, 1.0},
  };
  ASSERT_EQ(gradient->knots.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const GradientKnot& knot = gradient->knots[i];
    EXPECT_EQ(knot.color.x, expected[i].color.x) << i;
    EXPECT_EQ(knot.color.y, expected[i].color.y) << i;
    EXPECT_EQ(knot.color.z, expected[i].color.z) << i;
    EXPECT_EQ(knot.position, expected[i].position) << i;
    EXPECT_EQ(knot.brightness, 1.0) << i;
    EXPECT_EQ(knot.bias, 0.5) << i;
    EXPECT_EQ(knot.index, 0) << i;
    EXPECT_EQ(knot.interpolation, GRADIENT_INTERPOLATION_SMOOTH) << i;
  }
}

TEST_F(DefaultParameters, TheHeightSplineLeavesFlatAndArrivesFromBelow) {
  LoadWithShader();
  const SplineCurve* curve = shader->settings.Find(VERDANTA_HEIGHT_SPLINE)->Get<SplineCurve>();
  ASSERT_NE(curve, nullptr);
  ASSERT_EQ(curve->knots.size(), 2u);
  // A fresh curve set to two knots gives the flags and tangents the host's reset leaves. The test
  // compares against it, so it can tell the module's changes apart without knowing the defaults.
  SplineCurve reset;
  reset.SetKnotCount(2);
  const SplineKnot& first = curve->knots[0];
  const SplineKnot& last = curve->knots[1];
  // The module only ORs in the tangents bit, so every other flag must still equal the reset value.
  EXPECT_EQ(first.flags, reset.knots[0].flags | SPLINE_KNOT_TANGENTS_SET);
  EXPECT_EQ(last.flags, reset.knots[1].flags | SPLINE_KNOT_TANGENTS_SET);
  EXPECT_TRUE((first.position.x == 0 && first.position.y == 0 && first.position.z == 0));
  EXPECT_TRUE((last.position.x == 1 && last.position.y == 1 && last.position.z == 0));
  EXPECT_TRUE(
      (first.rightTangent.x == 0.4 && first.rightTangent.y == 0 && first.rightTangent.z == 0));
  EXPECT_TRUE((last.leftTangent.x == 0 && last.leftTangent.y == -0.65 && last.leftTangent.z == 0));
  // Fields the module does not set keep what the reset gave them.
  const Vector3& firstLeft = reset.knots[0].leftTangent;
  const Vector3& lastRight = reset.knots[1].rightTangent;
  EXPECT_TRUE((first.leftTangent.x == firstLeft.x && first.leftTangent.y == firstLeft.y &&
               first.leftTangent.z == firstLeft.z));
  EXPECT_TRUE((last.rightTangent.x == lastRight.x && last.rightTangent.y == lastRight.y &&
               last.rightTangent.z == lastRight.z));
}

TEST_F(DefaultParameters, AValueTheHostCannotMakeIsLeftOutAndTheRestStored) {
  struct Case {
    std::string what;
    void (*take)(standin::HostControls&);
    int32_t missingId;
  };
  // Each case removes one host ability. A missing library or GradientAlloc makes
  // StoreDefaultGradient return early. A missing DataMakeCustom leaves the spline value without a
  // curve, so DataCustom gives null and the spline is skipped.
  const std::vector<Case> cases = {
      {"no gradient library",
       [](standin::HostControls& c) { c.missingLibraries = {LIBRARY_GRADIENT}; },
       VERDANTA_TERRAIN_GRADIENT},
      {"no gradient made", [](standin::HostControls& c) { c.missingEntries = {"GradientAlloc"}; },
       VERDANTA_TERRAIN_GRADIENT},
      {"spline value without a curve",
       [](standin::HostControls& c) { c.missingEntries = {"DataMakeCustom"}; },
       VERDANTA_HEIGHT_SPLINE},
  };
  for (const Case& c : cases) {
    // Restart gives each case a fresh host, so controls set before LoadWithShader apply from the
    // first call and do not leak into the next case.
    Restart();
    c.take(Controls());
    LoadWithShader();
    ExpectPlainDefaults(*shader);
    EXPECT_EQ(shader->settings.Find(c.missingId), nullptr) << c.what;
    // The value not under test must still be stored, showing that one failure does not stop the
    // other.
    const int32_t otherId = c.missingId == VERDANTA_TERRAIN_GRADIENT ? VERDANTA_HEIGHT_SPLINE
                                                                     : VERDANTA_TERRAIN_GRADIENT;
    EXPECT_NE(shader->settings.Find(otherId), nullptr) << c.what;
    // Init still makes the child shader in every case, whether or not its own gradient or spline
    // was made.
    EXPECT_NE(child, nullptr) << c.what;
  }
}

TEST_F(DefaultParameters, InitAsksTheHostInOrder) {
  Load();
  standin::TraceStart();
  MakeShader();
  std::vector<TraceEntry> trace = standin::TraceTake();
  // The node's object comes first, from the allocator the module registered; Init follows.
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.front().operation, "MemoryAlloc");
  // The first call is dropped once it has been checked, so the list below starts at Init's own
  // calls.
  trace.erase(trace.begin());
  // Where the module makes its empty values and finds its libraries is its own business;
  // what it does with them is the order under test.
  trace.erase(std::remove_if(trace.begin(), trace.end(),
                             [](const TraceEntry& entry) {
                               return entry.operation == "DataAlloc" ||
                                      entry.operation == "LibraryLookup" ||
                                      entry.operation == "InterfaceLookup";
                             }),
              trace.end());
  // Floats are printed at full precision, so 0.3 appears as 0.29999999999999999. Plain values
  // follow the table's order. The tail, from ShaderNodeAlloc on, is the child being made:
  // UpdateChildGradient reads the gradient, moves knots 0 and 1, writes the gradient back and then
  // releases its scratch value.
  const std::vector<std::string> expected = {
      "NodeContainer: handle",
      "ContainerSetFloat: handle, 5001, 0.5",
      "ContainerSetFloat: handle, 5002, 0.29999999999999999",
      "ContainerSetFloat: handle, 5003, 0.5",
      "ContainerSetFloat: handle, 5004, 0",
      "ContainerSetInt32: handle, 5005, 123",
      "ContainerSetFloat: handle, 5301, 0.10000000000000001",
      "ContainerSetFloat: handle, 5302, 0.20000000000000001",
      "ContainerSetFloat: handle, 5303, 0.20000000000000001",
      "ContainerSetFloat: handle, 5304, 0.20000000000000001",
      "ContainerSetFloat: handle, 5305, 0.34999999999999998",
      "ContainerSetVector: handle, 5101, (0.84119999999999995, 0.89800000000000002, "
      "0.92720000000000002)",
      "ContainerSetFloat: handle, 5102, 0.75",
      "ContainerSetFloat: handle, 5103, 0.5",
      "ContainerSetInt32: handle, 5104, 20",
      "ContainerSetFloat: handle, 5105, 0",
      "ContainerSetFloat: handle, 5106, 0.25",
      "ContainerSetFloat: handle, 5107, 1",
      "GradientAlloc: ",
      "GradientSetData: handle, 1002, 0",
      "InsertKnot: handle, 0.45000000000000001",
      "InsertKnot: handle, 0.48999999999999999",
      "InsertKnot: handle, 0.55000000000000004",
      "InsertKnot: handle, 0.57999999999999996",
      "InsertKnot: handle, 0.92000000000000004",
      "InsertKnot: handle, 1",
      "DataSetCustom: handle, 1000481, handle",
      "ContainerSetData: handle, 5000, handle",
      "DataFree: handle",
      "GradientFree: handle",
      "DataMakeCustom: handle, 1009060",
      "DataCustom: handle, 1009060",
      "SplineSetKnotCount: handle, 2",
      "SplineKnotAt: handle, 0",
      "SplineKnotAt: handle, 1",
      "ContainerSetData: handle, 5006, handle",
      "DataFree: handle",
      "ShaderNodeAlloc: 1011103",
      "NodeParamGet: handle, 1003, 0",
      "DataCustom: handle, 1000481",
      "GetKnot: handle, 0",
      "SetKnot: handle, 0",
      "GetKnot: handle, 1",
      "SetKnot: handle, 1",
      "DataSetCustom: handle, 1000481, handle",
      "NodeParamSet: handle, 1003, 0",
      "DataFree: handle",
  };
  // TraceLines turns each entry into its operation name and arguments, with handles printed as the
  // word handle, so the comparison does not depend on addresses.
  EXPECT_EQ(standin::TraceLines(trace), expected);
}

}  // namespace
}  // namespace verdanta
