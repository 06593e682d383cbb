/*
 * Drives the Verdanta shader node in tests. Load puts the linked module into the host and replaces
 * the host's ShaderNodeAlloc with a recording one, so the child shaders the node makes land in a
 * process-wide list. MakeShader must follow Load, and Set, Prepare, Sample and the other node
 * calls need a shader. SetUp and Restart clear the known answers and that list, so each test
 * starts empty.
 */
#include "standin/testing/verdanta_fixture.h"

#include <stdexcept>

#include "standin/host/application_table.h"
#include "standin/scene/handles.h"
#include "standin/scene/node_callbacks.h"
#include "standin/scene/planet_scene.h"
#include "standin/testing/known_answers.h"
#include "standin/testing/linked_verdanta.h"

namespace standin {

namespace {

double SignedUnit(uint32_t draw) {
  return 2.0 * (static_cast<double>(draw & 0x7FFFFFFFu) * 4.656612870908988e-10) - 1.0;
}

}  // namespace

std::vector<Node*>& MadeChildren() {
  // A function-local static shared by every test, which is why SetUp and Restart clear it.
  static std::vector<Node*> children;
  return children;
}

HostNode* RecordingShaderNodeAlloc(int32_t type) {
  HostNode* node = FullApplicationTable().ShaderNodeAlloc(type);
  // Appends in allocation order, so the last entry is the newest child.
  MadeChildren().push_back(FromHost(node));
  return node;
}

// Seed 0 draws 69069, 475628534 and 3277404107; each becomes 2u - 1 with u its low 31 bits
// over 2^31 + 1. macOS scales them in order, Windows swaps the first and the last.
Vector3 SeedZeroOffset(const std::string& flavour) {
  const double s1 = SignedUnit(69069u);
  const double s2 = SignedUnit(475628534u);
  const double s3 = SignedUnit(3277404107u);
  if (flavour == "macos") return {0.34 * s1, 13.0 * s2, 2.43 * s3};
  // Any flavour other than "macos" takes the swapped order.
  return {0.34 * s3, 13.0 * s2, 2.43 * s1};
}

HitContext GrazingHit(const Vector3& point, HostNode* object) {
  HitContext hit{};
  hit.hitPoint = point;
  hit.hitObject = object;
  hit.normal = {0, 0, 1};
  // The normal +z and the ray direction +x are perpendicular, so the ray runs along the surface.
  hit.rayDirection = {1, 0, 0};
  return hit;
}

void VerdantaNodeTest::SetUp() {
  HostFixture::SetUp();
  Known() = KnownAnswers{};
  MadeChildren().clear();
}

void VerdantaNodeTest::TearDown() {
  // Runs before the base TearDown so the node and module are gone while the fixture is still set
  // up.
  Restart();
  HostFixture::TearDown();
}

void VerdantaNodeTest::Restart() {
  // The node goes first, then the module, then the controls and shared records, so the next Load
  // starts from defaults.
  DestroyShader();
  host.Unload();
  ResetControls();
  Known() = KnownAnswers{};
  MadeChildren().clear();
}

// A host ends every render before it lets a node go.
void VerdantaNodeTest::DestroyShader() {
  if (shader) CallFreeRender(*shader);
  shader.reset();
  // child points at a node made for this shader; it is cleared with the shader so no test reads it
  // afterwards.
  child = nullptr;
}

void VerdantaNodeTest::Load() {
  host.Load(LinkedVerdanta());
  // Replaced only after loading, so allocations made while the module loads use the original entry
  // and are not recorded.
  host.ApplicationTable().ShaderNodeAlloc = RecordingShaderNodeAlloc;
}

void VerdantaNodeTest::MakeShader() {
  shader = Node::Create(kVerdantaNodeType);
  if (!shader) throw std::runtime_error("the planet shader node could not be made");
  // Only the most recent child is kept; if none was ever made, child is null.
  child = MadeChildren().empty() ? nullptr : MadeChildren().back();
}

void VerdantaNodeTest::Set(int32_t id, Value value) {
  shader->settings.Set(id, std::move(value));
}

void VerdantaNodeTest::Erase(int32_t id) {
  shader->settings.Erase(id);
}

int32_t VerdantaNodeTest::Prepare() {
  return CallInitRender(*shader, setup);
}

void VerdantaNodeTest::Release() {
  CallFreeRender(*shader);
}

int32_t VerdantaNodeTest::RenderInfo() {
  return CallGetRenderInfo(*shader);
}

Vector3 VerdantaNodeTest::Sample(int32_t channel, const Vector3& position, const HitContext* hit,
                                 int32_t bumpDirection) {
  ChannelSample sample{};
  sample.position = position;
  // Packs the channel and bump direction into one field; for example channel 2 with bump direction
  // 0 is just 2 shifted by CHANNEL_SAMPLE_CHANNEL_SHIFT.
  sample.flags =
      (channel << CHANNEL_SAMPLE_CHANNEL_SHIFT) | (bumpDirection << CHANNEL_SAMPLE_BUMP_SHIFT);
  sample.hit = hit;
  return CallOutput(*shader, sample);
}

std::vector<TraceEntry> VerdantaNodeTest::TraceOfSample(int32_t channel, const Vector3& position,
                                                        const HitContext* hit,
                                                        int32_t bumpDirection) {
  // The trace covers only this one sample, and the sample's return value is dropped.
  TraceStart();
  Sample(channel, position, hit, bumpDirection);
  TraceStop();
  return TraceTake();
}

}  // namespace standin
