#include "standin/render/platform_io.h"

#include <fcntl.h>

#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>

#if defined(_WIN32)
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace standin {

namespace {

std::mutex stopMutex;
std::function<void()> stopRequest;

// True when a command takes the interrupt as a request to stop.
bool RequestStop() {
  const std::lock_guard<std::mutex> lock(stopMutex);
  if (!stopRequest) return false;
  stopRequest();
  return true;
}

}  // namespace

InterruptRequestsStop::InterruptRequestsStop(std::function<void()> stop) {
  const std::lock_guard<std::mutex> lock(stopMutex);
  stopRequest = std::move(stop);
}

InterruptRequestsStop::~InterruptRequestsStop() {
  const std::lock_guard<std::mutex> lock(stopMutex);
  stopRequest = nullptr;
}

#if defined(_WIN32)

std::FILE* CreateNewFile(const std::filesystem::path& path) {
  const int descriptor =
      _wopen(path.c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (descriptor < 0) return nullptr;
  std::FILE* file = _fdopen(descriptor, "w+b");
  if (!file) _close(descriptor);
  return file;
}

bool IsTerminal(std::FILE* stream) {
  return _isatty(_fileno(stream)) != 0;
}

void UseBinaryMode(std::FILE* stream) {
  _setmode(_fileno(stream), _O_BINARY);
}

bool SeekTo(std::FILE* stream, uint64_t offset) {
  return _fseeki64(stream, static_cast<__int64>(offset), SEEK_SET) == 0;
}

namespace {

void (*interruptCleanUp)() = nullptr;

// Runs on a thread of the system's. TRUE: a serving command was asked to stop; FALSE passes the
// event on to the default handler, which ends the process.
BOOL WINAPI OnConsoleEvent(DWORD) {
  if (RequestStop()) return TRUE;
  interruptCleanUp();
  return FALSE;
}

}  // namespace

void CleanUpOnInterrupt(void (*cleanUp)()) {
  interruptCleanUp = cleanUp;
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

#else

std::FILE* CreateNewFile(const std::filesystem::path& path) {
  const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) return nullptr;
  std::FILE* file = fdopen(descriptor, "w+b");
  if (!file) close(descriptor);
  return file;
}

bool IsTerminal(std::FILE* stream) {
  return isatty(fileno(stream)) != 0;
}

void UseBinaryMode(std::FILE*) {}

bool SeekTo(std::FILE* stream, uint64_t offset) {
  return fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0;
}

namespace {

sigset_t InterruptSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
  return signals;
}

// The signals stay blocked in every thread, and this one takes them as plain events, so the
// clean-up may lock and allocate as any code does.
void WaitForInterrupt(void (*cleanUp)()) {
  const sigset_t signals = InterruptSignals();
  int signal = 0;
  while (sigwait(&signals, &signal) != 0 || RequestStop()) {
  }
  cleanUp();
  std::signal(signal, SIG_DFL);
  sigset_t raised;
  sigemptyset(&raised);
  sigaddset(&raised, signal);
  pthread_sigmask(SIG_UNBLOCK, &raised, nullptr);
  raise(signal);
  _exit(128 + signal);
}

}  // namespace

void CleanUpOnInterrupt(void (*cleanUp)()) {
  const sigset_t signals = InterruptSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread(WaitForInterrupt, cleanUp).detach();
}

#endif

}  // namespace standin
