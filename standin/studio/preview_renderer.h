// The studio's live preview: a thread that renders the scene whenever it or the view changes,
// a coarse pass at once and the full size after, through the same renderer as `verdanta
// render`. It holds the render gate from preparing the shaders to releasing them, and stops
// between tiles when an edit waits or a newer change comes.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "standin/render/renderer.h"
#include "standin/studio/render_gate.h"
#include "standin/studio/studio_session.h"

namespace standin {

struct PreviewView {
  ChannelView channel = ChannelView::kColour;
  int width = 640;
  int height = 480;
  bool displacement = false;  // move the surface by the displacement channel

  friend bool operator==(const PreviewView& a, const PreviewView& b) {
    return a.channel == b.channel && a.width == b.width && a.height == b.height &&
           a.displacement == b.displacement;
  }
};

// One pass's pixels as 8-bit sRGB, encoded as `verdanta render` writes them; or why there
// are none.
struct PreviewImage {
  uint64_t sequence = 0;  // counts up with every image
  bool refined = false;   // the full size; else the coarse pass
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  std::string error;        // set when the scene cannot be rendered as asked
  double milliseconds = 0;  // from the change to this image
};

class PreviewRenderer {
 public:
  static constexpr int kCoarseDivisor = 4;

  // `scene` is asked for what to render while the gate is held.
  PreviewRenderer(RenderGate& gate, std::function<PreviewScene()> scene, int threads = 0);
  ~PreviewRenderer();
  PreviewRenderer(const PreviewRenderer&) = delete;
  PreviewRenderer& operator=(const PreviewRenderer&) = delete;

  // Both start a new render; call SceneChanged while the edit still holds the gate.
  void SceneChanged();
  void SetView(const PreviewView& view);
  PreviewView View() const;

  // Ends every wait for an image and the rendering; the destructor does the same.
  void Quit();

  // The newest image once one newer than `after` exists; null when none comes in time.
  std::shared_ptr<const PreviewImage> WaitForImage(uint64_t after,
                                                   std::chrono::milliseconds timeout);

 private:
  using Clock = std::chrono::steady_clock;

  void Run();
  bool RenderPasses(uint64_t change, const PreviewView& view);
  void Publish(PreviewImage image);
  bool Outdated(uint64_t change) const;

  RenderGate& gate_;
  std::function<PreviewScene()> scene_;
  const int threads_;

  mutable std::mutex viewMutex_;
  PreviewView view_;
  Clock::time_point changedAt_;

  std::atomic<uint64_t> changes_{1};
  std::atomic<bool> quitting_{false};

  std::mutex imageMutex_;
  std::condition_variable imageReady_;
  std::shared_ptr<const PreviewImage> latest_;
  uint64_t sequence_ = 0;

  std::thread thread_;
};

}  // namespace standin
