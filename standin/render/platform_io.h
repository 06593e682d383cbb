// What output files and the process differ in between POSIX systems and Windows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace standin {

// A new file, opened for binary writing and reading; null (with errno set) when the name is taken
// or the file cannot be made.
std::FILE* CreateNewFile(const std::filesystem::path& path);

bool IsTerminal(std::FILE* stream);
void UseBinaryMode(std::FILE* stream);
bool SeekTo(std::FILE* stream, uint64_t offset);  // from the start; false with errno set

// From the first interrupt on (SIGINT, SIGTERM or SIGHUP; on Windows Ctrl-C, Ctrl-Break or the
// console closing), `cleanUp` runs on a thread of its own, and then the process ends as the
// interrupt would have ended it. Call it in main before any other thread starts: the threads
// started later leave interrupts to that one.
void CleanUpOnInterrupt(void (*cleanUp)());

// While one lives, an interrupt runs `stop` instead of ending the process: for a command that
// serves until it is stopped. Needs CleanUpOnInterrupt first.
class InterruptRequestsStop {
 public:
  explicit InterruptRequestsStop(std::function<void()> stop);
  ~InterruptRequestsStop();  // waits for a `stop` under way
  InterruptRequestsStop(const InterruptRequestsStop&) = delete;
  InterruptRequestsStop& operator=(const InterruptRequestsStop&) = delete;
};

}  // namespace standin
