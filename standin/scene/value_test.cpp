/*
 * Tests Value's type report, deep copies, custom-data access and equality, how Link behaves once
 * its node is freed, and Container's typed getters, replacement, ordering by id, erasure and
 * copies. Helpers build a two-knot gradient with mode 1 and a three-knot curve, so values have
 * contents worth copying and comparing.
 */
#include "standin/scene/value.h"

#include <gtest/gtest.h>

#include "standin/scene/container.h"
#include "standin/scene/node.h"

namespace standin {
namespace {

Gradient TwoKnots() {
  Gradient gradient;
  gradient.mode = 1;
  gradient.Insert({{1, 0, 0}, 1.0, 0.0, 0.5, 0, GRADIENT_INTERPOLATION_LINEAR});
  gradient.Insert({{0, 0, 1}, 1.0, 1.0, 0.5, 0, GRADIENT_INTERPOLATION_LINEAR});
  return gradient;
}

SplineCurve ThreeKnots() {
  SplineCurve curve;
  // The copy test relies on knot 1 of this curve having a y position of 0.5.
  curve.SetKnotCount(3);
  return curve;
}

TEST(Value, ReportsTheDataTypeOfWhatItHolds) {
  // The node only gives the link case a live target.
  std::unique_ptr<Node> node = Node::Create(NODE_TYPE_EDGE_GRADIENT_SHADER);
  const std::pair<Value, int32_t> cases[] = {
      {Value(), DATA_TYPE_NONE},
      {Value(2.5), DATA_TYPE_FLOAT},
      {Value(int32_t{7}), DATA_TYPE_INT32},
      {Value(true), DATA_TYPE_BOOL},
      {Value(Vector3{1, 2, 3}), DATA_TYPE_VECTOR},
      {Value(TwoKnots()), DATA_TYPE_GRADIENT},
      {Value(ThreeKnots()), DATA_TYPE_SPLINE},
      {Value(Link(node.get())), DATA_TYPE_LINK},
  };
  // Each case pairs a value with the type it must report.
  for (const auto& [value, type] : cases) EXPECT_EQ(value.DataType(), type);
}

TEST(Value, CopiesOfGradientsAndSplinesAreDeep) {
  Value gradient(TwoKnots());
  Value gradientCopy = gradient;
  // Changing the copy's first knot must leave the original's colour x at 1.
  gradientCopy.Get<Gradient>()->knots[0].color = {0, 1, 0};
  EXPECT_EQ(gradient.Get<Gradient>()->knots[0].color.x, 1.0);
  EXPECT_NE(gradient, gradientCopy);

  Value curve(ThreeKnots());
  Value curveCopy = curve;
  // Writing through KnotAt changes only the copy, and the original's knot keeps y 0.5.
  curveCopy.Get<SplineCurve>()->KnotAt(1)->position.y = 0.9;
  EXPECT_EQ(curve.Get<SplineCurve>()->knots[1].position.y, 0.5);
  EXPECT_NE(curve, curveCopy);
  // Assigning back makes the two equal again.
  curveCopy = curve;
  EXPECT_EQ(curve, curveCopy);
}

TEST(Value, CustomDataIsHandedOutOnlyForItsOwnType) {
  Value value;
  EXPECT_EQ(value.Custom(DATA_TYPE_GRADIENT), nullptr);
  // MakeCustom on an empty value yields a gradient with no knots.
  ASSERT_TRUE(value.MakeCustom(DATA_TYPE_GRADIENT));
  auto* gradient = static_cast<Gradient*>(value.Custom(DATA_TYPE_GRADIENT));
  ASSERT_NE(gradient, nullptr);
  EXPECT_TRUE(gradient->knots.empty());
  EXPECT_EQ(value.Custom(DATA_TYPE_SPLINE), nullptr);
  EXPECT_EQ(value.Custom(DATA_TYPE_LINK), nullptr);

  Gradient source = TwoKnots();
  ASSERT_TRUE(value.SetCustom(DATA_TYPE_GRADIENT, &source));
  source.knots.clear();  // the value keeps its own copy
  EXPECT_EQ(value.Get<Gradient>()->KnotCount(), 2);
  EXPECT_EQ(value.Get<Gradient>()->mode, 1);

  // Three refusals: a type that is not custom, null data, and a non-custom type for MakeCustom.
  EXPECT_FALSE(value.SetCustom(DATA_TYPE_FLOAT, &source));
  EXPECT_FALSE(value.SetCustom(DATA_TYPE_SPLINE, nullptr));
  EXPECT_FALSE(value.MakeCustom(DATA_TYPE_INT32));
  EXPECT_EQ(value.DataType(), DATA_TYPE_GRADIENT);  // refusals change nothing
}

TEST(Value, EqualityComparesContentAndType) {
  EXPECT_EQ(Value(1.0), Value(1.0));
  // The same number held as another type is not equal.
  EXPECT_NE(Value(1.0), Value(int32_t{1}));
  EXPECT_NE(Value(Vector3{1, 2, 3}), Value(Vector3{1, 2, 4}));
  EXPECT_EQ(Value(TwoKnots()), Value(TwoKnots()));
  EXPECT_EQ(Value(), Value());
}

TEST(Link, AnswersNullOnceItsNodeIsGone) {
  std::unique_ptr<Node> node = Node::Create(NODE_TYPE_LAYER_SHADER);
  Link link(node.get());
  // The link copied into a Value shares the anchor, so it too answers null after the node is
  // freed.
  Value held{Link(node.get())};
  EXPECT_EQ(link.Target(), node.get());
  node.reset();
  EXPECT_EQ(link.Target(), nullptr);
  EXPECT_EQ(held.Get<Link>()->Target(), nullptr);
  EXPECT_EQ(Link().Target(), nullptr);
}

TEST(Container, GetAnswersThePresetWhenAbsentOrOfAnotherType) {
  Container container;
  container.Set(1, 2.5);
  container.Set(2, int32_t{7});
  container.Set(3, true);
  container.Set(4, Vector3{1, 2, 3});

  EXPECT_EQ(container.GetFloat(1, -1), 2.5);
  EXPECT_EQ(container.GetFloat(2, -1), -1);  // an Int32 is no float
  EXPECT_EQ(container.GetFloat(9, -1), -1);
  EXPECT_EQ(container.GetInt32(2, -1), 7);
  EXPECT_EQ(container.GetInt32(1, -1), -1);
  EXPECT_TRUE(container.GetBool(3, false));
  // An int32 entry is no bool, so the preset false comes back.
  EXPECT_FALSE(container.GetBool(2, false));
  EXPECT_EQ(container.GetVector(4, {}).z, 3.0);
  EXPECT_EQ(container.GetVector(1, {9, 9, 9}).x, 9.0);
  // A vector entry is no link, so GetLink answers null.
  EXPECT_EQ(container.GetLink(4), nullptr);
}

TEST(Container, SetReplacesAndEntriesStaySortedById) {
  Container container;
  container.Set(30, 1.0);
  container.Set(10, 2.0);
  container.Set(20, 3.0);
  // Setting id 10 again replaces its entry and its type, and adds none.
  container.Set(10, int32_t{4});
  std::vector<int32_t> ids;
  for (const auto& [id, value] : container.Entries()) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<int32_t>{10, 20, 30}));
  EXPECT_EQ(container.Find(10)->DataType(), DATA_TYPE_INT32);
  EXPECT_TRUE(container.Erase(20));
  // A second erase of the same id finds nothing and answers false.
  EXPECT_FALSE(container.Erase(20));
  EXPECT_EQ(container.Find(20), nullptr);

  Container copy = container;
  EXPECT_EQ(copy, container);
  // The copy is independent: changing it leaves the source's 1.0.
  copy.Set(30, 1.5);
  EXPECT_EQ(container.GetFloat(30, 0), 1.0);
}

}  // namespace
}  // namespace standin
