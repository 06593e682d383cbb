// The callbacks a shader leaves to its base answer the host's defaults.
#include "host/shader_base.h"

#include <gtest/gtest.h>

#include "standin/scene/handles.h"
#include "standin/testing/trace_reading.h"
#include "standin/testing/verdanta_fixture.h"

namespace {

using ShaderBase = standin::VerdantaNodeTest;

TEST_F(ShaderBase, TheCallbacksLeftToTheBaseGiveTheDefaultAnswers) {
  LoadWithShader();
  // The callbacks come from the registration the plugin filled, so each call takes the same route
  // the host would.
  const NodeCallbacks& callbacks = shader->plugin->registration.callbacks;
  PluginNode* self = shader->pluginObject;
  HostNode* node = standin::ToHost(shader.get());
  std::unique_ptr<standin::Node> target = standin::Node::Create(NODE_TYPE_STANDARD_MATERIAL);

  // Null streams and ids are passed because the defaults never read them.
  EXPECT_EQ(1, callbacks.ReadStored(self, node, nullptr, 0));
  EXPECT_EQ(1, callbacks.WriteStored(self, node, nullptr));
  EXPECT_EQ(nullptr, callbacks.ResolveDocument(self, node));
  const VersionRange versions = callbacks.StoredVersions(self, node);
  EXPECT_EQ(0, versions.lowest);
  EXPECT_EQ(1, versions.highest);
  // These defaults answer 0: no translation, no help of their own, no comparison made, not baked.
  EXPECT_EQ(0, callbacks.TranslateId(self, node, nullptr, nullptr));
  EXPECT_EQ(0, callbacks.HasOwnHelp(self, node, nullptr));
  EXPECT_EQ(0, callbacks.CompareParameter(self, node, nullptr, nullptr, nullptr));
  const Vector3 marker = callbacks.MarkerColor(self, node);
  EXPECT_EQ(0.0, marker.x + marker.y + marker.z);
  EXPECT_EQ(1, callbacks.AcceptsDocument(self, node, nullptr));
  EXPECT_EQ(0, callbacks.BranchCount(self, node));
  EXPECT_EQ(0, callbacks.IsBaked(self, node));

  // Tracing records the host calls made until TraceTake, so the forwarded message can be seen.
  standin::TraceStart();
  // The answer is 1 only because the host's NodeMessage succeeds for the target node.
  EXPECT_EQ(1, callbacks.ForwardMessage(self, node, standin::ToHost(target.get()), 42, nullptr));
  // The trace shows the target as a handle, then the type and the null data, in call order.
  EXPECT_TRUE(standin::Contains(standin::TraceTake(), "NodeMessage", "handle, 42, null"))
      << "passed on to the object it is given";
  standin::TraceStop();
}

}  // namespace
