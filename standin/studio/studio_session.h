// The scene a studio edits, as a user would in the host: the planet shaders of the first
// material's channels with their panels, edits of their parameters, presses of their buttons,
// the sphere turned, undo and redo, and saving. Not safe for concurrent calls: the server
// holds the render gate around every call, so no render samples the scene meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "standin/render/material_view.h"
#include "standin/scene/document.h"
#include "standin/studio/scene_history.h"

namespace standin {

// What the preview renders: the first material's channel shaders, on its sphere object.
struct PreviewScene {
  Document* document = nullptr;
  ChannelShaders shaders;
  const Node* sphereObject = nullptr;
};

struct SaveTarget {
  std::string name;                                    // shown to the user; empty: saving is off
  std::function<void(const std::string& text)> write;  // whole or not at all
};

class StudioSession {
 public:
  // Throws std::runtime_error when the scene holds no material. The session's document is
  // the active one until the session ends.
  StudioSession(std::unique_ptr<Document> scene, SaveTarget save);
  ~StudioSession();
  StudioSession(const StudioSession&) = delete;
  StudioSession& operator=(const StudioSession&) = delete;

  // The nodes with their panels, what undo and redo would do, where a save goes, and the
  // generation, which every change of the scene counts up.
  nlohmann::json State();
  uint64_t Generation() const { return generation_; }

  // Each throws RequestError, and leaves the scene as it was, for a node key, parameter or
  // value the node's panel does not offer.
  void Edit(const std::string& nodeKey, const std::string& parameter, const nlohmann::json& value,
            const std::string& stroke);
  void Press(const std::string& nodeKey, const std::string& button);
  // Radians: yaw turns the side facing the viewer to the right, pitch turns it up.
  void Turn(double yaw, double pitch, const std::string& stroke);
  bool Undo();  // false when there is nothing to undo
  bool Redo();

  // Throws RequestError when saving is off, or the write fails.
  void Save();
  // The scene in its stored form, as the command line writes it.
  std::string SceneText() const;

  PreviewScene Preview();

 private:
  Node& Material() const;
  Node& NodeOf(const std::string& nodeKey) const;
  void Replace(const std::string& sceneText);
  void Changed(const std::string& sceneBefore, const std::string& stroke);

  std::unique_ptr<Document> document_;
  SaveTarget save_;
  SceneHistory history_;
  uint64_t generation_ = 1;
};

}  // namespace standin
