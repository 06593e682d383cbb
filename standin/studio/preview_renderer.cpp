/*
 * Runs the live preview on its own thread. Run sleeps on the render gate until the change counter
 * differs from the last change it finished, then takes the scene lock. RenderPasses then renders a
 * coarse pass and a full-size pass and publishes each one as a PreviewImage for WaitForImage to
 * hand out. SceneChanged and SetView raise the counter through the gate's Wake, so the sleeping
 * thread sees the change. A render that finds itself outdated throws out of its progress callback,
 * and the same change is tried again on the next wake. Images carry a rising sequence, so callers
 * ask only for newer ones.
 */
#include "standin/studio/preview_renderer.h"

#include "standin/render/png_io.h"
#include "standin/render/prepared_shaders.h"
#include "standin/render/rendered_view.h"

namespace standin {

namespace {

// Thrown from the progress report to leave a render whose result nobody wants any more.
struct RenderStopped {};

// Three bytes per pixel, red then green then blue, in the image's pixel order; a 160x120 coarse
// pass gives 57600 bytes.
std::vector<uint8_t> Srgb8(const Image& image) {
  std::vector<uint8_t> rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (const Vector3& pixel : image.pixels) {
    for (double component : {pixel.x, pixel.y, pixel.z}) rgb.push_back(EncodeSrgb8(component));
  }
  return rgb;
}

// Why the view cannot be rendered; empty when it can.
std::string MissingShader(const PreviewView& view, const ChannelShaders& shaders) {
  if (view.channel == ChannelView::kBump && !shaders.bump) {
    return "The bump channel holds no shader: press Copy to Bump Channel on the colour shader.";
  }
  if (view.channel == ChannelView::kDisplacement && !shaders.displacement) {
    return "The displacement channel holds no shader: press Copy to Displacement Channel on the "
           "colour shader.";
  }
  return "";
}

}  // namespace

PreviewRenderer::PreviewRenderer(RenderGate& gate, std::function<PreviewScene()> scene, int threads)
    : gate_(gate),
      scene_(std::move(scene)),
      threads_(ResolveThreadCount(threads)),
      changedAt_(Clock::now()),
      thread_([this] { Run(); }) {}

PreviewRenderer::~PreviewRenderer() {
  Quit();
  thread_.join();
}

void PreviewRenderer::Quit() {
  // quitting_ is set under the gate's lock, so Run's WaitUntil is sure to see it.
  gate_.Wake([this] { quitting_ = true; });
  { std::lock_guard<std::mutex> lock(imageMutex_); }
  imageReady_.notify_all();
}

void PreviewRenderer::SceneChanged() {
  {
    std::lock_guard<std::mutex> lock(viewMutex_);
    changedAt_ = Clock::now();
  }
  gate_.Wake([this] { ++changes_; });
}

void PreviewRenderer::SetView(const PreviewView& view) {
  {
    std::lock_guard<std::mutex> lock(viewMutex_);
    // Posting the same view again starts no render.
    if (view == view_) return;
    view_ = view;
    changedAt_ = Clock::now();
  }
  gate_.Wake([this] { ++changes_; });
}

PreviewView PreviewRenderer::View() const {
  std::lock_guard<std::mutex> lock(viewMutex_);
  return view_;
}

std::shared_ptr<const PreviewImage> PreviewRenderer::WaitForImage(
    uint64_t after, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(imageMutex_);
  imageReady_.wait_for(lock, timeout,
                       [&] { return quitting_ || (latest_ && latest_->sequence > after); });
  // After a timeout or a quit with nothing newer, this gives null rather than an older image.
  return latest_ && latest_->sequence > after ? latest_ : nullptr;
}

void PreviewRenderer::Run() {
  // changes_ starts at 1, so the first pass through the loop renders straight away.
  uint64_t rendered = 0;
  while (true) {
    // While an edit waits for the gate, the renderer stays asleep even when a change is pending,
    // so it does not take the scene lock ahead of the edit; releasing the EditLock wakes it again.
    gate_.WaitUntil([&] { return quitting_ || (changes_ != rendered && !gate_.StopRequested()); });
    if (quitting_) return;
    const std::unique_lock<std::mutex> scene = gate_.LockForRender();
    const uint64_t change = changes_;
    // rendered moves forward only when the passes finished or published an error; a stopped render
    // leaves it behind, so the loop tries that change again.
    if (RenderPasses(change, View())) rendered = change;
  }
}

bool PreviewRenderer::Outdated(uint64_t change) const {
  // True when quitting, when an edit waits for the gate, or when another change has come in since
  // this render began.
  return quitting_ || gate_.StopRequested() || changes_ != change;
}

bool PreviewRenderer::RenderPasses(uint64_t change, const PreviewView& view) {
  Clock::time_point changedAt;
  {
    std::lock_guard<std::mutex> lock(viewMutex_);
    changedAt = changedAt_;
  }
  const PreviewScene scene = scene_();
  const std::string missing = MissingShader(view, scene.shaders);
  if (!missing.empty()) {
    // A missing shader counts as done; its image is marked refined, so the page stops waiting for
    // a full-size pass.
    Publish({0, true, 0, 0, {}, missing, 0});
    return true;
  }
  RenderSettings settings;
  settings.threads = threads_;
  settings.view = view.channel;
  settings.displacement = view.displacement;
  const RenderedView rendered(scene.shaders, settings, *scene.sphereObject);
  const RowProgress stopWhenOutdated = [&](int, int) {
    if (Outdated(change)) throw RenderStopped{};
  };
  try {
    const PreparedShaders prepared(rendered.Shaders(), LinearRenderSetup(scene.document, threads_));
    for (const bool refined : {false, true}) {
      // Rounds up, so a width of 641 gives 161 and a narrow view never becomes zero wide.
      settings.width = refined ? view.width : (view.width + kCoarseDivisor - 1) / kCoarseDivisor;
      settings.height = refined ? view.height : (view.height + kCoarseDivisor - 1) / kCoarseDivisor;
      const Image image = Render(rendered.View(), settings, stopWhenOutdated);
      // Checked again after the last tile, because a change can arrive after the final progress
      // report.
      if (Outdated(change)) return false;
      // Measured from the latest scene or view change, so the page sees how long it waited in all.
      const std::chrono::duration<double, std::milli> elapsed = Clock::now() - changedAt;
      Publish({0, refined, image.width, image.height, Srgb8(image), "", elapsed.count()});
    }
  } catch (const RenderStopped&) {
    return false;
  } catch (const std::exception& error) {
    // Any other failure is published as the image and counts as done, so the same change is not
    // tried again and again.
    Publish({0, true, 0, 0, {}, error.what(), 0});
  }
  return true;
}

void PreviewRenderer::Publish(PreviewImage image) {
  {
    std::lock_guard<std::mutex> lock(imageMutex_);
    // The sequence is assigned under the lock, so numbers rise in the order images are published.
    image.sequence = ++sequence_;
    latest_ = std::make_shared<const PreviewImage>(std::move(image));
  }
  imageReady_.notify_all();
}

}  // namespace standin
