// Progress of long work on stderr; work that ends within a moment shows nothing. On a
// terminal, one line rewritten in place as the work goes ("baking 8192x4096: 45%, 1 min 10 s
// left"), ended with a line break so that whatever is printed next starts on a line of its
// own. Anywhere else (a pipe, a log file) a plain line every few seconds at most, and a last
// one when the work is done.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "standin/render/row_pipeline.h"

namespace standin {

class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;

  // Where the lines go, and the time; stderr and the steady clock unless a test says otherwise.
  struct Sink {
    bool terminal = false;
    std::function<void(const std::string& text)> write;
    std::function<Clock::time_point()> now = Clock::now;
  };

  explicit ProgressLine(std::string task);
  ProgressLine(std::string task, Sink sink);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // For RunRows and the functions built on it; valid while this object is.
  RowProgress Reporter();

 private:
  void Show(int done, int total);
  std::string Status(int done, int total, Clock::time_point now) const;

  std::string task_;
  Sink sink_;
  Clock::time_point start_;
  Clock::time_point shownAt_;
  int shownPercent_ = -1;
  size_t shownLength_ = 0;
  bool finished_ = false;
};

// "under 1 s", "42 s", "3 min 5 s", "2 h 10 min".
std::string DurationText(std::chrono::duration<double> duration);

}  // namespace standin
