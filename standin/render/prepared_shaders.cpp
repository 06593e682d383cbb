/*
 * Prepares each distinct shader in list order through ShaderInitRender, recording it first, and
 * frees the recorded shaders in reverse through ShaderFreeRender, either at destruction or, when
 * one refuses, before the constructor throws.
 */
#include "standin/render/prepared_shaders.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "standin/scene/shader_render.h"

namespace standin {

namespace {

// An unnamed shader of type 5 reads "the shader of type 5", and one named s1 reads "the shader
// "s1" (type 5)".
std::string Describe(const Node& shader) {
  const std::string type = "type " + std::to_string(shader.type);
  return shader.name.empty() ? "the shader of " + type
                             : "the shader \"" + shader.name + "\" (" + type + ")";
}

}  // namespace

RenderSetup LinearRenderSetup(Document* document, int threadCount) {
  RenderSetup setup{};
  setup.convertColors = 1;
  setup.colorProfile = 0;
  setup.document = reinterpret_cast<HostDocument*>(document);
  setup.threadCount = threadCount;
  return setup;
}

PreparedShaders::PreparedShaders(const std::vector<Node*>& shaders, const RenderSetup& setup) {
  for (Node* shader : shaders) {
    if (!shader || std::count(prepared_.begin(), prepared_.end(), shader)) continue;
    // The shader is recorded before its InitRender so that ReleaseAll also frees the one that
    // refuses.
    prepared_.push_back(shader);
    const int32_t answer = ShaderInitRender(*shader, setup);
    if (answer != 0) {
      // The refusing shader may have made part of its preparation; its release undoes that.
      ReleaseAll();
      // The destructor never runs for a throwing constructor, which is why ReleaseAll is called
      // above.
      throw std::runtime_error(Describe(*shader) + " could not be prepared for rendering " +
                               "(InitRender answered " + std::to_string(answer) + ")");
    }
  }
}

PreparedShaders::~PreparedShaders() {
  ReleaseAll();
}

void PreparedShaders::ReleaseAll() {
  for (auto shader = prepared_.rbegin(); shader != prepared_.rend(); ++shader) {
    ShaderFreeRender(**shader);
  }
  // Clearing leaves nothing to free twice if ReleaseAll runs again.
  prepared_.clear();
}

}  // namespace standin
