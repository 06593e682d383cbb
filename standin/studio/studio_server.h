// The studio's web server: the page's files and a JSON interface for the panels, edits,
// presses, turns, undo and redo, saving, the preview's images and bakes. It answers only
// requests addressed to itself (RequestGuard), bounds request bodies, and refuses bad values
// with a message for the page while it goes on serving.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "standin/studio/page_files.h"
#include "standin/studio/studio_session.h"

namespace standin {

class StudioServer {
 public:
  static constexpr size_t kMaxBodyBytes = 1 << 20;

  StudioServer(StudioSession& session, std::map<std::string, PageFile> page, int renderThreads = 0);
  ~StudioServer();
  StudioServer(const StudioServer&) = delete;
  StudioServer& operator=(const StudioServer&) = delete;

  // Port 0 takes a free one; the answer is the port bound. Throws std::runtime_error when
  // the address cannot be bound.
  int Bind(const std::string& address, int port);
  void Serve();  // after Bind, until Stop
  void Stop();   // from any thread

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace standin
