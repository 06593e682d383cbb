/*
 * Keeps whole scene texts on two stacks. Record pushes the scene as it was before an edit unless
 * the edit continues the previous stroke. Undo and Redo each move the current scene onto the other
 * stack.
 */
#include "standin/studio/scene_history.h"

namespace standin {

void SceneHistory::Record(const std::string& sceneBefore, const std::string& stroke) {
  redo_.clear();
  const bool sameGesture = !stroke.empty() && stroke == lastStroke_ && !undo_.empty();
  lastStroke_ = stroke;
  if (sameGesture) return;
  // Once there are 200 steps, the oldest is dropped.
  if (undo_.size() == kMaxSteps) undo_.erase(undo_.begin());
  undo_.push_back(sceneBefore);
}

std::optional<std::string> SceneHistory::Undo(const std::string& sceneNow) {
  if (undo_.empty()) return std::nullopt;
  std::string scene = std::move(undo_.back());
  undo_.pop_back();
  redo_.push_back(sceneNow);
  // Cleared so that an edit after an undo starts a new step even with the old stroke.
  lastStroke_.clear();
  return scene;
}

std::optional<std::string> SceneHistory::Redo(const std::string& sceneNow) {
  if (redo_.empty()) return std::nullopt;
  std::string scene = std::move(redo_.back());
  redo_.pop_back();
  undo_.push_back(sceneNow);
  lastStroke_.clear();
  return scene;
}

}  // namespace standin
