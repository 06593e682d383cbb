// A planet shader node's life: the child shader it owns from Init to Free.
#include "source/verdanta.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "source/parameter_table.h"
#include "standin/scene/node_callbacks.h"
#include "standin/testing/trace_reading.h"
#include "standin/testing/verdanta_fixture.h"

namespace verdanta {
namespace {

using namespace standin;

using NodeLife = VerdantaNodeTest;

// The child made on load must differ from a freshly created edge gradient node only in its first
// two knots, which are black at positions 0 and 0.5; every later knot keeps its default position,
// and brightness, bias, interpolation, index and the gradient's mode all match.
TEST_F(NodeLife, TheNewChildsGradientIsBlackAtBothKnots) {
  LoadWithShader();
  ASSERT_EQ(MadeChildren().size(), 1u);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->type, NODE_TYPE_EDGE_GRADIENT_SHADER);
  const Gradient* gradient = child->settings.Find(EDGE_GRADIENT_PARAM_GRADIENT)->Get<Gradient>();
  ASSERT_NE(gradient, nullptr);

  // A node of the same type, made here and never touched by the shader, supplies the expected
  // values, so the check holds whatever that type's defaults are.
  std::unique_ptr<Node> untouched = Node::Create(NODE_TYPE_EDGE_GRADIENT_SHADER);
  const Gradient* original =
      untouched->settings.Find(EDGE_GRADIENT_PARAM_GRADIENT)->Get<Gradient>();
  ASSERT_NE(original, nullptr);
  ASSERT_EQ(gradient->knots.size(), original->knots.size());
  ASSERT_GE(gradient->knots.size(), 2u);
  const double positions[] = {0.0, 0.5};
  for (size_t i = 0; i < gradient->knots.size(); ++i) {
    const GradientKnot& knot = gradient->knots[i];
    const GradientKnot& before = original->knots[i];
    if (i < 2) {
      EXPECT_TRUE((knot.color.x == 0 && knot.color.y == 0 && knot.color.z == 0)) << i;
      EXPECT_EQ(knot.position, positions[i]) << i;
    } else {
      EXPECT_EQ(knot.position, before.position) << i;
    }
    EXPECT_EQ(knot.brightness, before.brightness) << i;
    EXPECT_EQ(knot.bias, before.bias) << i;
    EXPECT_EQ(knot.interpolation, before.interpolation) << i;
    EXPECT_EQ(knot.index, before.index) << i;
  }
  EXPECT_EQ(gradient->mode, original->mode);
}

// A second Init stores the defaults again and forgets the child's preparations, which the
// host then no longer releases.
TEST_F(NodeLife, InitAgainRestoresDefaultsAndKeepsTheOneChild) {
  LoadWithShader();
  // The count is taken before the second Init. If Init made another child the count would rise, so
  // equal counts show the one child is kept.
  const int64_t nodes = LiveNodeCount();
  Set(VERDANTA_SEED, int32_t{7});
  ASSERT_EQ(Prepare(), 0);
  EXPECT_TRUE(CallInit(*shader));
  // Seed 7 was set before Prepare; once Init has stored the defaults again, it must read 123.
  EXPECT_TRUE(*shader->settings.Find(VERDANTA_SEED) == Value(int32_t{123}));
  EXPECT_EQ(MadeChildren().size(), 1u);
  EXPECT_EQ(LiveNodeCount(), nodes);
  TraceStart();
  Release();
  EXPECT_EQ(CountOf(TraceTake(), "ChildShaderFreeRender"), 0);
  TraceStop();
}

TEST_F(NodeLife, FreeReleasesTheChildOnceAndInitMakesANewOne) {
  LoadWithShader();
  const int64_t nodes = LiveNodeCount();
  TraceStart();
  CallFree(*shader);
  // The second Free must find no child left to free, so the trace shows one NodeFree and the live
  // count falls by just one.
  CallFree(*shader);
  EXPECT_EQ(CountOf(TraceTake(), "NodeFree"), 1);
  EXPECT_EQ(LiveNodeCount(), nodes - 1);

  // After Free, Init makes a new child, which becomes the second entry in MadeChildren and brings
  // the live count back to where it started.
  EXPECT_TRUE(CallInit(*shader));
  ASSERT_EQ(MadeChildren().size(), 2u);
  EXPECT_NE(MadeChildren()[1], nullptr);
  EXPECT_EQ(LiveNodeCount(), nodes);
  TraceStop();
}

TEST_F(NodeLife, AHostThatCannotMakeTheChildTriesOnceUntilFree) {
  // Every request for an edge gradient node fails, so loading records exactly one null child.
  Controls().failNodeTypes = {NODE_TYPE_EDGE_GRADIENT_SHADER};
  LoadWithShader();
  EXPECT_EQ(MadeChildren(), std::vector<Node*>{nullptr});
  EXPECT_NE(shader->settings.Find(VERDANTA_TERRAIN_GRADIENT), nullptr) << "the defaults go on";

  TraceStart();
  // A further Init before Free does not ask the host again. After Free, the next Init asks once
  // more.
  EXPECT_TRUE(CallInit(*shader));
  EXPECT_EQ(CountOf(TraceTake(), "ShaderNodeAlloc"), 0);
  CallFree(*shader);
  EXPECT_TRUE(CallInit(*shader));
  EXPECT_EQ(CountOf(TraceTake(), "ShaderNodeAlloc"), 1);
  TraceStop();
}

}  // namespace
}  // namespace verdanta
