// Tests of the Verdanta module's shader node: the module linked into the test program and
// loaded into a Host, one planet shader node, and samples as a renderer makes them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host_abi.h"
#include "standin/controls/call_trace.h"
#include "standin/host/host.h"
#include "standin/scene/node.h"
#include "standin/testing/host_fixture.h"

namespace standin {

// The child shaders the module had the host make, in order; null for a refused one.
std::vector<Node*>& MadeChildren();
// The host's ShaderNodeAlloc, recording what it made in MadeChildren().
HostNode* RecordingShaderNodeAlloc(int32_t type);

// The offset a module of `flavour` ("windows" or "macos") draws from seed 0, by hand.
Vector3 SeedZeroOffset(const std::string& flavour);

// A hit whose ray grazes the surface: the edge gradient child then shows its rim colour.
HitContext GrazingHit(const Vector3& point, HostNode* object = nullptr);

class VerdantaNodeTest : public HostFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the module with the controls set so far; the host then records the child shaders
  // that nodes make.
  void Load();
  void MakeShader();
  void LoadWithShader() {
    Load();
    MakeShader();
  }
  std::string Flavour() const { return host.Module().Identity().flavour; }
  // Ends any render of the node and destroys it.
  void DestroyShader();
  // Destroys the node and unloads the module; the host is complete again.
  void Restart();

  void Set(int32_t id, Value value);
  void Erase(int32_t id);
  int32_t Prepare();
  void Release();
  int32_t RenderInfo();

  // A sample of `channel` at texture position `position`, as a renderer hands it over.
  Vector3 Sample(int32_t channel, const Vector3& position, const HitContext* hit = nullptr,
                 int32_t bumpDirection = 0);
  // The same, with the trace of the host operations it caused.
  std::vector<TraceEntry> TraceOfSample(int32_t channel, const Vector3& position,
                                        const HitContext* hit = nullptr, int32_t bumpDirection = 0);

  Host host;  // first, so it outlives the nodes
  std::unique_ptr<Node> shader;
  Node* child = nullptr;  // the child shader the node made
  RenderSetup setup{};
};

}  // namespace standin
