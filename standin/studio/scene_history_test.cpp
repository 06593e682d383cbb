/*
 * Tests the history with letters standing for scenes; Undo and Redo are given the current scene,
 * the way a caller passes it.
 */
#include "standin/studio/scene_history.h"

#include <gtest/gtest.h>

namespace standin {
namespace {

TEST(SceneHistoryTest, UndoesAndRedoesStepByStep) {
  SceneHistory history;
  EXPECT_FALSE(history.Undo("a"));
  history.Record("a", "");
  history.Record("b", "");
  // Undo("c") puts "c" on the redo stack, which is why the last Redo returns "c".
  EXPECT_EQ(history.Undo("c"), "b");
  EXPECT_EQ(history.Undo("b"), "a");
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(history.Redo("a"), "b");
  EXPECT_EQ(history.Redo("b"), "c");
  EXPECT_FALSE(history.Redo("c"));
}

TEST(SceneHistoryTest, OneGestureIsOneStep) {
  SceneHistory history;
  history.Record("a", "drag-1");
  // "b" and "c" continue drag-1, so only "a" is kept for the whole gesture.
  history.Record("b", "drag-1");
  history.Record("c", "drag-1");
  history.Record("d", "drag-2");
  EXPECT_EQ(history.Undo("e"), "d");
  EXPECT_EQ(history.Undo("d"), "a");
  EXPECT_FALSE(history.CanUndo());
}

TEST(SceneHistoryTest, AnEditAfterUndoDropsTheRedoSteps) {
  SceneHistory history;
  history.Record("a", "");
  ASSERT_EQ(history.Undo("b"), "a");
  history.Record("a", "");
  EXPECT_FALSE(history.CanRedo());
}

TEST(SceneHistoryTest, TheSameStrokeAfterUndoStartsANewStep) {
  SceneHistory history;
  history.Record("a", "drag");
  ASSERT_EQ(history.Undo("b"), "a");
  // The undo cleared the last stroke, so this "drag" records a step, and "c" then joins it as the
  // same gesture.
  history.Record("a", "drag");
  history.Record("c", "drag");
  EXPECT_EQ(history.Undo("d"), "a");
}

}  // namespace
}  // namespace standin
