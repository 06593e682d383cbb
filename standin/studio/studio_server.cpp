/*
 * Serves the studio over HTTP. Parts holds the session, the page files, the render gate, the
 * preview renderer and the server. Every request passes through Guard before its route. An edit
 * takes the gate's EditLock and applies its change; only when the session's generation moves does
 * it refresh the remembered state and scene text and tell the preview. Reads answer from that
 * remembered copy, so they never stop a render. Bind must come before Serve, because the guard is
 * built from the bound address and port.
 */
#include "standin/studio/studio_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "standin/resources/input_error.h"
#include "standin/resources/json_reader.h"
#include "standin/studio/bake_download.h"
#include "standin/studio/preview_renderer.h"
#include "standin/studio/render_gate.h"
#include "standin/studio/request_error.h"
#include "standin/studio/request_guard.h"

namespace standin {

namespace {

using Request = httplib::Request;
using Response = httplib::Response;

constexpr size_t kThreads = 32;  // a browser keeps several connections open per tab
// Each /api/image request can hold one pool thread this long before answering 204.
constexpr auto kImageWait = std::chrono::seconds(20);
// Range for the preview's width and height in /api/view; a bake has its own width range, and its
// height follows from the width.
constexpr int kMinViewSide = 16;
constexpr int kMaxViewSide = 2048;
constexpr int kMinBakeWidth = 16;
constexpr int kMaxBakeWidth = 8192;
constexpr int kMaxBodyDepth = 32;  // a gradient knot's colour lies 5 deep

const char* const kPageSecurity =
    "default-src 'self'; img-src 'self' blob: data:; frame-ancestors 'none'";

const std::map<std::string, ChannelView> kViews = {{"colour", ChannelView::kColour},
                                                   {"bump", ChannelView::kBump},
                                                   {"displacement", ChannelView::kDisplacement}};

// Looks up kViews in reverse; a view not in the table is reported as colour.
std::string ViewName(ChannelView view) {
  for (const auto& [name, channel] : kViews) {
    if (channel == view) return name;
  }
  return "colour";
}

// ---------------------------------------------------------------- request bodies

// How deeply arrays and objects nest in JSON text: copying or walking a parsed value recurses
// that deep, so a body of nothing but brackets would overflow the stack.
int NestingDepth(const std::string& text) {
  // Brackets inside strings are not counted, escaped quotes included: {"a":["[["]} has a depth of
  // 2.
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

nlohmann::json Body(const Request& request) {
  // Checked on the raw text before parsing, so the parser never builds the deep value.
  if (NestingDepth(request.body) > kMaxBodyDepth) {
    throw RequestError("the request nests deeper than " + std::to_string(kMaxBodyDepth) +
                       " levels");
  }
  const nlohmann::json body = ParseJsonText(request.body, "the request");
  if (!body.is_object()) throw RequestError("the request must be a JSON object");
  return body;
}

const nlohmann::json& Member(const nlohmann::json& body, const char* key) {
  if (!body.contains(key)) throw RequestError(std::string("the request lacks \"") + key + "\"");
  return body.at(key);
}

std::string Text(const nlohmann::json& body, const char* key, bool required = true) {
  // An optional member that is absent reads as an empty string.
  if (!required && !body.contains(key)) return "";
  const nlohmann::json& value = Member(body, key);
  if (!value.is_string()) throw RequestError(std::string("\"") + key + "\" must be a string");
  return value.get<std::string>();
}

double Number(const nlohmann::json& body, const char* key) {
  const nlohmann::json& value = Member(body, key);
  if (!value.is_number()) throw RequestError(std::string("\"") + key + "\" must be a number");
  return value.get<double>();
}

int Side(const nlohmann::json& body, const char* key, int low, int high) {
  const double value = Number(body, key);
  // The range is tested first, so the int cast below only sees values in range; a fraction such as
  // 640.5 fails because it differs from its cast.
  if (!(value >= low && value <= high) || value != static_cast<int>(value)) {
    throw RequestError(std::string("\"") + key + "\" must be a whole number from " +
                       std::to_string(low) + " to " + std::to_string(high));
  }
  return static_cast<int>(value);
}

void SendJson(Response& response, const nlohmann::json& json, int status = 200) {
  response.status = status;
  response.set_content(json.dump(), "application/json");
}

// Runs a handler; a refused request or bad input answers 400 with the reason for the page.
void Answer(Response& response, const std::function<void()>& handler) {
  // RequestError also derives from std::exception, so the specific catches must come first; any
  // other exception answers 500 with its message.
  try {
    handler();
  } catch (const RequestError& error) {
    SendJson(response, {{"error", error.what()}}, 400);
  } catch (const InputError& error) {
    SendJson(response, {{"error", error.what()}}, 400);
  } catch (const nlohmann::json::exception& error) {  // a number JSON cannot hold, say
    SendJson(response, {{"error", std::string("the request: ") + error.what()}}, 400);
  } catch (const std::exception& error) {
    SendJson(response, {{"error", error.what()}}, 500);
  }
}

}  // namespace

struct StudioServer::Parts {
  Parts(StudioSession& studioSession, std::map<std::string, PageFile> pageFiles, int threads)
      : session(studioSession),
        page(std::move(pageFiles)),
        preview(
            gate, [this] { return session.Preview(); }, threads) {
    // Holding the edit lock keeps the renderer, which has just started, off the scene while the
    // first snapshot is read.
    const RenderGate::EditLock lock = gate.StopRenderAndLock();
    Remember();
  }

  StudioSession& session;
  const std::map<std::string, PageFile> page;
  RenderGate gate;
  PreviewRenderer preview;
  httplib::Server http;
  std::unique_ptr<RequestGuard> guard;

  // What reads answer without stopping a render: the panels are the module's answers, asked
  // only while the scene is held.
  std::mutex rememberedMutex;
  // The session's state as of the last change, copied out for reads.
  nlohmann::json state;
  // The scene's stored text, served by /api/scene.
  std::string sceneText;

  // Call with the gate held.
  void Remember() {
    nlohmann::json now = session.State();
    std::string text = session.SceneText();
    std::lock_guard<std::mutex> lock(rememberedMutex);
    state = std::move(now);
    sceneText = std::move(text);
  }

  nlohmann::json State() {
    nlohmann::json answer;
    {
      std::lock_guard<std::mutex> lock(rememberedMutex);
      answer = state;
    }
    // The view is read live from the renderer, since view changes do not go through Change.
    const PreviewView view = preview.View();
    answer["view"] = {{"channel", ViewName(view.channel)},
                      {"width", view.width},
                      {"height", view.height},
                      {"displacement", view.displacement}};
    return answer;
  }

  // An edit of the scene: the render stops, the change is made, and a new render begins.
  void Change(Response& response, const std::function<void()>& change) {
    Answer(response, [&] {
      {
        const RenderGate::EditLock lock = gate.StopRenderAndLock();
        // An edit that leaves the generation unchanged neither refreshes the snapshot nor restarts
        // the preview.
        const uint64_t before = session.Generation();
        change();
        if (session.Generation() != before) {
          Remember();
          // Called while the lock is still held, as the renderer asks, so the change is counted
          // before the released lock wakes it.
          preview.SceneChanged();
        }
      }
      // The answer is built after the lock is let go, so sending it does not hold up the render.
      SendJson(response, State());
    });
  }

  void AddRoutes();
  void AddEditRoutes();
  void AddPreviewRoutes();
  void AddPageRoutes();
  httplib::Server::HandlerResponse Guard(const Request& request, Response& response) const;
};

httplib::Server::HandlerResponse StudioServer::Parts::Guard(const Request& request,
                                                            Response& response) const {
  // Set on every response, refusals included.
  response.set_header("Cache-Control", "no-store");
  response.set_header("X-Content-Type-Options", "nosniff");
  // This runs before routing, so a foreign Host gets 403 even for page files.
  if (!guard->HostAllowed(request.get_header_value("Host"))) {
    response.status = 403;
    response.set_content("This studio answers only requests addressed to itself.\n", "text/plain");
    return httplib::Server::HandlerResponse::Handled;
  }
  // Another site's page may not even start work here (a bake, an image wait) by loading an
  // address of the studio as an image or a script.
  const std::string site = request.get_header_value("Sec-Fetch-Site");
  // A browser that sends no Sec-Fetch-Site passes here; for changes, the Origin check below still
  // applies.
  if (request.path.rfind("/api/", 0) == 0 && !site.empty() && site != "same-origin" &&
      site != "none") {
    SendJson(response, {{"error", "the studio's interface serves only its own page"}}, 403);
    return httplib::Server::HandlerResponse::Handled;
  }
  // Reads stop here: Origin and Content-Type are checked only for requests that can change
  // something.
  if (request.method == "GET" || request.method == "HEAD") {
    return httplib::Server::HandlerResponse::Unhandled;
  }
  if (!guard->OriginAllowed(request.get_header_value("Origin"))) {
    SendJson(response, {{"error", "changes come only from the studio's own page"}}, 403);
    return httplib::Server::HandlerResponse::Handled;
  }
  // A plain HTML form cannot send application/json, so this also refuses form posts from other
  // sites.
  if (request.get_header_value("Content-Type").rfind("application/json", 0) != 0) {
    SendJson(response, {{"error", "the request must be JSON"}}, 415);
    return httplib::Server::HandlerResponse::Handled;
  }
  return httplib::Server::HandlerResponse::Unhandled;
}

void StudioServer::Parts::AddEditRoutes() {
  http.Get("/api/state",
           [this](const Request&, Response& response) { SendJson(response, State()); });
  http.Post("/api/edit", [this](const Request& request, Response& response) {
    Change(response, [&] {
      const nlohmann::json body = Body(request);
      // The value is passed as raw JSON; session.Edit decides what form it must take.
      session.Edit(Text(body, "node"), Text(body, "parameter"), Member(body, "value"),
                   Text(body, "stroke", false));
    });
  });
  http.Post("/api/press", [this](const Request& request, Response& response) {
    Change(response, [&] {
      const nlohmann::json body = Body(request);
      session.Press(Text(body, "node"), Text(body, "button"));
    });
  });
  http.Post("/api/turn", [this](const Request& request, Response& response) {
    Change(response, [&] {
      const nlohmann::json body = Body(request);
      session.Turn(Number(body, "yaw"), Number(body, "pitch"), Text(body, "stroke", false));
    });
  });
  http.Post("/api/undo", [this](const Request&, Response& response) {
    Change(response, [&] { session.Undo(); });
  });
  http.Post("/api/redo", [this](const Request&, Response& response) {
    Change(response, [&] { session.Redo(); });
  });
  http.Post("/api/save", [this](const Request&, Response& response) {
    Change(response, [&] { session.Save(); });
  });
  http.Get("/api/scene", [this](const Request&, Response& response) {
    // The remembered lock is held while the text is copied into the response.
    std::lock_guard<std::mutex> lock(rememberedMutex);
    response.set_header("Content-Disposition", "attachment; filename=\"scene.json\"");
    response.set_content(sceneText, "application/json");
  });
}

void StudioServer::Parts::AddPreviewRoutes() {
  http.Post("/api/view", [this](const Request& request, Response& response) {
    Answer(response, [&] {
      const nlohmann::json body = Body(request);
      const auto channel = kViews.find(Text(body, "channel"));
      if (channel == kViews.end()) throw RequestError("the view is colour, bump or displacement");
      const nlohmann::json& displacement = Member(body, "displacement");
      if (!displacement.is_boolean()) throw RequestError("\"displacement\" must be true or false");
      // An out-of-range side throws before SetView, so a bad request leaves the view as it was; a
      // valid one wakes the renderer without taking the gate.
      preview.SetView({channel->second, Side(body, "width", kMinViewSide, kMaxViewSide),
                       Side(body, "height", kMinViewSide, kMaxViewSide), displacement.get<bool>()});
      SendJson(response, State());
    });
  });
  http.Get("/api/image", [this](const Request& request, Response& response) {
    Answer(response, [&] {
      const std::optional<int32_t> after = ParseInt32(request.get_param_value("after"));
      // Image sequences start at 1, so "after=0" asks for the first image.
      if (!after || *after < 0) throw RequestError("\"after\" must be an image number");
      const std::shared_ptr<const PreviewImage> image =
          preview.WaitForImage(static_cast<uint64_t>(*after), kImageWait);
      if (!image) {
        // Nothing newer came within kImageWait, or the preview quit; the page asks again with the
        // same number.
        response.status = 204;
        return;
      }
      if (!image->error.empty()) {
        // Error images come as JSON with status 200; the page tells them apart from pixels by the
        // content type.
        SendJson(response, {{"sequence", image->sequence}, {"error", image->error}});
        return;
      }
      response.set_header("X-Preview-Sequence", std::to_string(image->sequence));
      response.set_header("X-Preview-Width", std::to_string(image->width));
      response.set_header("X-Preview-Height", std::to_string(image->height));
      response.set_header("X-Preview-Refined", image->refined ? "1" : "0");
      response.set_header("X-Preview-Milliseconds", std::to_string(image->milliseconds));
      response.set_content(reinterpret_cast<const char*>(image->rgb.data()), image->rgb.size(),
                           "application/octet-stream");
    });
  });
  http.Get("/api/bake", [this](const Request& request, Response& response) {
    Answer(response, [&] {
      const std::string mapName = request.get_param_value("map");
      if (mapName != "colour" && mapName != "height") {
        throw RequestError("the map is colour or height");
      }
      const std::optional<int32_t> width = ParseInt32(request.get_param_value("width"));
      if (!width || *width < kMinBakeWidth || *width > kMaxBakeWidth) {
        throw RequestError("the bake's width is a whole number from " +
                           std::to_string(kMinBakeWidth) + " to " + std::to_string(kMaxBakeWidth));
      }
      // Half the width: 1024 gives 512.
      const int height = std::max(1, *width / 2);
      std::string png;
      {
        // If the bake interrupted a render, that change is still unrendered, and the renderer
        // takes it up again when this lock lets go.
        const RenderGate::EditLock lock = gate.StopRenderAndLock();
        png = BakePng(session.Preview(),
                      mapName == "colour" ? BakedMap::kColour : BakedMap::kHeight, *width, height);
      }
      response.set_header("Content-Disposition", "attachment; filename=\"planet-" + mapName + "-" +
                                                     std::to_string(*width) + "x" +
                                                     std::to_string(height) + ".png\"");
      response.set_content(png, "image/png");
    });
  });
}

void StudioServer::Parts::AddPageRoutes() {
  http.Get("/.*", [this](const Request& request, Response& response) {
    // Only paths read at start are served, and "/" maps to the index page.
    const auto file = page.find(request.path == "/" ? "/index.html" : request.path);
    if (file == page.end()) {
      response.status = 404;
      response.set_content("Not found.\n", "text/plain");
      return;
    }
    // Only page files carry the policy; API answers do not.
    response.set_header("Content-Security-Policy", kPageSecurity);
    response.set_content(file->second.content, file->second.mediaType);
  });
}

void StudioServer::Parts::AddRoutes() {
  // Up to kThreads requests run at once, which is why the scene is reached only under the gate and
  // the snapshot only under rememberedMutex.
  http.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
  // The library's default shares the port with any later server (SO_REUSEPORT), which would
  // take a share of the page's requests; only a quick restart is wanted.
  http.set_socket_options([](socket_t socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  http.set_payload_max_length(kMaxBodyBytes);
  http.set_keep_alive_timeout(5);
  // Guard runs before any route, so a refused request never reaches a handler.
  http.set_pre_routing_handler(
      [this](const Request& request, Response& response) { return Guard(request, response); });
  AddEditRoutes();
  AddPreviewRoutes();
  // The catch-all "/.*" route is added last because cpp-httplib tries routes in the order they
  // were added, so the /api GET routes match first.
  AddPageRoutes();
}

StudioServer::StudioServer(StudioSession& session, std::map<std::string, PageFile> page,
                           int renderThreads)
    : parts_(std::make_unique<Parts>(session, std::move(page), renderThreads)) {
  parts_->AddRoutes();
}

StudioServer::~StudioServer() {
  Stop();
}

int StudioServer::Bind(const std::string& address, int port) {
  // Port 0 lets the system choose a free port and returns it; a failed bind to a fixed port gives
  // -1.
  const int bound = port == 0 ? parts_->http.bind_to_any_port(address)
                              : (parts_->http.bind_to_port(address, port) ? port : -1);
  if (bound <= 0) {
    throw std::runtime_error("cannot listen on " + address + " port " + std::to_string(port) +
                             ": is the port taken, or the address not this machine's?");
  }
  // The guard uses the port actually bound, so when the port was 0 the Host header must carry the
  // number the system chose.
  parts_->guard = std::make_unique<RequestGuard>(address, bound);
  return bound;
}

void StudioServer::Serve() {
  // Blocks while serving requests until Stop is called from another thread.
  parts_->http.listen_after_bind();
}

void StudioServer::Stop() {
  // Quitting the preview first ends pending image waits, which would otherwise keep their requests
  // open for up to kImageWait.
  parts_->preview.Quit();
  parts_->http.stop();
}

}  // namespace standin
