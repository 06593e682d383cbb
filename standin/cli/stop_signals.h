// Ctrl-C and SIGTERM as a request to stop a command that serves until then.
#pragma once

#include <functional>
#include <thread>

namespace standin {

class StopSignals {
 public:
  // Construct before any other thread starts: the signals are then held back from every
  // thread, and a thread of its own runs `stop` each time one arrives.
  explicit StopSignals(std::function<void()> stop);
  ~StopSignals();  // ends that thread when no signal came
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  std::thread waiter_;
};

}  // namespace standin
