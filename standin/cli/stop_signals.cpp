/*
 * Blocks SIGINT, SIGTERM and SIGUSR1 in the constructing thread, then waits for them on a thread
 * of its own, calling stop for each of the first two.
 */
#include "standin/cli/stop_signals.h"

#include <pthread.h>
#include <signal.h>

namespace standin {

namespace {

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGUSR1);  // sent by the destructor to end the wait
  return set;
}

}  // namespace

StopSignals::StopSignals(std::function<void()> stop) {
  const sigset_t set = StopSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  waiter_ = std::thread([set, stop = std::move(stop)] {
    for (int signal = 0; sigwait(&set, &signal) == 0 && signal != SIGUSR1;) stop();
  });
}

StopSignals::~StopSignals() {
  // The waiting thread takes SIGUSR1 as its end, so the loop ends and join returns.
  pthread_kill(waiter_.native_handle(), SIGUSR1);
  waiter_.join();
}

}  // namespace standin
