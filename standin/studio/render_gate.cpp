/*
 * Lets edits and the renderer share the scene. An edit raises a counter before it takes the scene
 * mutex, so the renderer, which polls that counter, gives way; letting go of the edit lock wakes
 * the renderer through a separate condition variable.
 */
#include "standin/studio/render_gate.h"

namespace standin {

RenderGate::EditLock::EditLock(RenderGate& gate) : gate_(gate) {
  // The edit is counted before it blocks on the lock, so a render already under way sees it and
  // stops.
  gate_.waitingEdits_.fetch_add(1, std::memory_order_acq_rel);
  scene_ = std::unique_lock<std::mutex>(gate_.scene_);
}

RenderGate::EditLock::~EditLock() {
  scene_.unlock();
  gate_.waitingEdits_.fetch_sub(1, std::memory_order_acq_rel);
  gate_.Wake();
}

void RenderGate::WaitUntil(const std::function<bool()>& ready) {
  std::unique_lock<std::mutex> lock(wakeMutex_);
  wake_.wait(lock, ready);
}

void RenderGate::Wake(const std::function<void()>& change) {
  {
    std::lock_guard<std::mutex> lock(wakeMutex_);
    if (change) change();
  }
  wake_.notify_all();
}

}  // namespace standin
