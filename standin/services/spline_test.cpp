/*
 * Tests SplineCurve: the default knots SetKnotCount lays out, refused counts and indices, and
 * Evaluate at knots, between them, at and beyond the ends, and for an empty curve. HeightProfile
 * builds a two-knot curve with set tangents. Slope turns two Evaluate calls into a secant slope of
 * y, used to check the direction in which the curve leaves or reaches a point.
 */
#include "standin/services/spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace standin {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The curve a new shader node stores: flat out of (0, 0), straight up into (1, 1).
SplineCurve HeightProfile() {
  SplineCurve curve;
  curve.SetKnotCount(2);
  SplineKnot* start = curve.KnotAt(0);
  start->flags |= SPLINE_KNOT_TANGENTS_SET;
  // The right tangent (0.4, 0, 0) is horizontal, so the first Bezier control point is (0.4, 0).
  start->rightTangent = {0.4, 0, 0};
  SplineKnot* end = curve.KnotAt(1);
  end->position = {1, 1, 0};
  end->flags |= SPLINE_KNOT_TANGENTS_SET;
  // The left tangent (0, -0.65, 0) points straight down from (1, 1), giving control point (1,
  // 0.35). The x controls 0, 0.4, 1, 1 keep x rising across the segment.
  end->leftTangent = {0, -0.65, 0};
  return curve;
}

// This needs from != to. It is a finite difference, so it only approximates the tangent.
double Slope(const SplineCurve& curve, double from, double to) {
  return (curve.Evaluate(to).y - curve.Evaluate(from).y) / (to - from);
}

TEST(SplineKnots, SetKnotCountSpreadsDefaultKnots) {
  for (int32_t count : {0, 1, 2, 5}) {
    SplineCurve curve;
    ASSERT_TRUE(curve.SetKnotCount(count));
    ASSERT_EQ(curve.KnotCount(), count);
    for (int32_t i = 0; i < count; ++i) {
      const SplineKnot& knot = *curve.KnotAt(i);
      const double along = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
      EXPECT_EQ(knot.position.x, along);
      EXPECT_EQ(knot.position.y, along);
      EXPECT_EQ(knot.position.z, 0.0);
      EXPECT_EQ(knot.flags, 0);
      EXPECT_EQ(knot.leftTangent.x, 0.0);
      EXPECT_EQ(knot.rightTangent.y, 0.0);
    }
  }
}

TEST(SplineKnots, RefusedCountsAndIndicesLeaveTheCurve) {
  SplineCurve curve = HeightProfile();
  // Each refused count must leave both knots, and their set tangents (checked below), in place.
  for (int32_t count : {-1, INT32_MIN, SplineCurve::kMaxKnots + 1, INT32_MAX}) {
    EXPECT_FALSE(curve.SetKnotCount(count));
    EXPECT_EQ(curve.KnotCount(), 2);
  }
  for (int32_t index : {-1, 2, INT32_MAX}) EXPECT_EQ(curve.KnotAt(index), nullptr);
  EXPECT_EQ(curve.KnotAt(1)->leftTangent.y, -0.65);
}

TEST(SplineEvaluate, ComputedTangentsOfTheResetCurveGiveTheDiagonal) {
  SplineCurve curve;
  curve.SetKnotCount(2);
  // For two default knots, knot 0 has no left neighbour, so its neighbours are itself and (1, 1).
  // The slope is (1, 1) and the right tangent is (1/3, 1/3). The control points are then (0, 0),
  // (1/3, 1/3), (2/3, 2/3), (1, 1): a straight diagonal, so y equals x.
  for (double x : {0.0, 0.1, 0.37, 0.5, 0.99, 1.0}) EXPECT_NEAR(curve.Evaluate(x).y, x, 1e-12);
  curve.SetKnotCount(4);
  for (double x : {0.2, 0.5, 0.8}) EXPECT_NEAR(curve.Evaluate(x).y, x, 1e-12);
}

TEST(SplineEvaluate, HeightProfilePassesItsKnotsWithItsTangents) {
  const SplineCurve curve = HeightProfile();
  EXPECT_EQ(curve.Evaluate(0.0).y, 0.0);
  EXPECT_EQ(curve.Evaluate(1.0).y, 1.0);
  // Leaves (0, 0) horizontally ...
  EXPECT_LT(Slope(curve, 0.0, 1e-4), 1e-3);
  // ... and reaches (1, 1) from straight below.
  EXPECT_GT(Slope(curve, 1 - 1e-6, 1.0), 100.0);
  double previous = 0;
  for (double x = 0.05; x < 1.0; x += 0.05) {
    const Vector3 point = curve.Evaluate(x);
    // The solver must recover x to 1e-12 while y rises strictly and stays below 1.
    EXPECT_NEAR(point.x, x, 1e-12);
    EXPECT_GT(point.y, previous);
    EXPECT_LT(point.y, 1.0);
    previous = point.y;
  }
}

TEST(SplineEvaluate, EndKnotsOutsideTheirRange) {
  const SplineCurve curve = HeightProfile();
  // A NaN x is answered with the first knot, like any x below the range.
  for (double x : {-0.001, -5.0, -std::numeric_limits<double>::infinity(), kNaN}) {
    const Vector3 point = curve.Evaluate(x);
    EXPECT_EQ(point.x, 0.0);
    EXPECT_EQ(point.y, 0.0);
  }
  for (double x : {1.001, 9.0, std::numeric_limits<double>::infinity()}) {
    const Vector3 point = curve.Evaluate(x);
    EXPECT_EQ(point.x, 1.0);
    EXPECT_EQ(point.y, 1.0);
  }
  const Vector3 origin = SplineCurve().Evaluate(0.5);
  EXPECT_EQ(origin.x, 0.0);
  EXPECT_EQ(origin.y, 0.0);
  EXPECT_EQ(origin.z, 0.0);
}

TEST(SplineEvaluate, ComputedTangentsAreSmoothThroughInnerKnots) {
  SplineCurve curve;
  curve.SetKnotCount(3);
  // The knots become (0, 0), (0.3, 0.8), (1, 0.2). The neighbours of knot 1 span a chord with
  // slope 0.2 / 1 = 0.2.
  curve.KnotAt(1)->position = {0.3, 0.8, 0};
  curve.KnotAt(2)->position = {1.0, 0.2, 0};
  EXPECT_NEAR(curve.Evaluate(0.3).y, 0.8, 1e-12);
  const double h = 1e-5;
  EXPECT_NEAR(Slope(curve, 0.3 - h, 0.3), Slope(curve, 0.3, 0.3 + h), 1e-3);
  // The slope there is that of the neighbours' chord.
  EXPECT_NEAR(Slope(curve, 0.3 - h, 0.3 + h), (0.2 - 0.0) / (1.0 - 0.0), 1e-4);
}

TEST(SplineEvaluate, MixedTangentsAndManyKnots) {
  SplineCurve curve;
  curve.SetKnotCount(6);
  SplineKnot* knot = curve.KnotAt(2);
  // Plain assignment replaces any flags with just the tangents-set flag. Knot 2 sits at (0.4,
  // 0.4), so its right control point is (0.45, 0.1), below the knot.
  knot->flags = SPLINE_KNOT_TANGENTS_SET;
  knot->leftTangent = {-0.05, 0.3, 0};
  knot->rightTangent = {0.05, -0.3, 0};
  for (int32_t i = 0; i < 6; ++i) {
    const Vector3 at = curve.KnotAt(i)->position;
    EXPECT_NEAR(curve.Evaluate(at.x).y, at.y, 1e-12);
  }
  // The set tangents point the curve down to the right of knot 2, though the data rise.
  EXPECT_LT(Slope(curve, 0.4, 0.4 + 1e-6), 0.0);
}

}  // namespace
}  // namespace standin
