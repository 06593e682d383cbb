// Keeps the host's render cycle while edits arrive from many request threads: a render holds
// the scene for as long as shaders are prepared and sampled; an edit asks it to stop, waits
// for the shaders to be released, changes the scene, and lets the next render begin.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace standin {

class RenderGate {
 public:
  // Held by an edit: the render has stopped and released its shaders. Letting go wakes the
  // renderer.
  class EditLock {
   public:
    explicit EditLock(RenderGate& gate);
    ~EditLock();
    EditLock(const EditLock&) = delete;
    EditLock& operator=(const EditLock&) = delete;

   private:
    RenderGate& gate_;
    std::unique_lock<std::mutex> scene_;
  };

  EditLock StopRenderAndLock() { return EditLock(*this); }

  // For the renderer: the scene is its own until it lets go; it polls StopRequested between
  // tiles and gives up early when an edit waits.
  std::unique_lock<std::mutex> LockForRender() { return std::unique_lock<std::mutex>(scene_); }
  bool StopRequested() const { return waitingEdits_.load(std::memory_order_acquire) > 0; }

  // Sleeps until `ready` holds; `ready` is read under the gate's own lock, so whatever a Wake
  // changes is seen, and every EditLock wakes it as it lets go.
  void WaitUntil(const std::function<bool()>& ready);
  void Wake(const std::function<void()>& change = {});

 private:
  std::mutex scene_;
  std::atomic<int> waitingEdits_{0};
  std::mutex wakeMutex_;
  std::condition_variable wake_;
};

}  // namespace standin
