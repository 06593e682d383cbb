// Undo and redo of a studio's edits, as whole scenes in their stored form. The edits of one
// gesture (a slider or a knot dragged, the sphere turned) share a stroke and undo as one step.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace standin {

class SceneHistory {
 public:
  // Call before an edit with the scene as it was. An edit of the same non-empty stroke as the
  // one before adds no step. Every edit clears the redo steps.
  void Record(const std::string& sceneBefore, const std::string& stroke);

  // The scene to go back to, given the scene as it is now; none when there is no step.
  std::optional<std::string> Undo(const std::string& sceneNow);
  std::optional<std::string> Redo(const std::string& sceneNow);

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }

 private:
  static constexpr size_t kMaxSteps = 200;

  std::vector<std::string> undo_;
  std::vector<std::string> redo_;
  std::string lastStroke_;
};

}  // namespace standin
