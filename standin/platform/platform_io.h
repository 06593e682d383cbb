// Where POSIX systems and Windows differ for files, paths, arguments, the console and
// interrupts. Text in the stand-in host is UTF-8 throughout; this is where it meets the system's
// own form.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace standin {

// Paths from UTF-8 text and back. A path made from a plain std::string is read byte by byte on
// Windows, which garbles every character beyond ASCII.
std::filesystem::path PathFromUtf8(std::string_view text);
std::string Utf8FromPath(const std::filesystem::path& path);

// The program's arguments as UTF-8. Windows hands main its arguments in the ANSI code page,
// which has lost every character outside it; these come from the wide command line instead.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// An environment variable as UTF-8; empty when it is not set.
std::string Utf8Environment(const char* name);

// Every NAME=VALUE of the environment, as UTF-8.
std::vector<std::string> Utf8EnvironmentEntries();

// UTF-8 written to stdout and stderr shows as such on a console, until the program ends.
void UseUtf8Console();

// The running program's own file; empty when the system does not say.
std::filesystem::path ExecutableFile();

// std::fopen for any path.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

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

// The entries of a folder as `folder / name`, in no particular order; none, with `error` set,
// when it cannot be read. Unlike the C runtime's listing on Windows, also beyond 260 characters.
std::vector<std::filesystem::path> FolderEntries(const std::filesystem::path& folder,
                                                 std::error_code& error);

// Removes a file, or a folder with all it holds, without following links out of it.
void RemoveAll(const std::filesystem::path& path, std::error_code& error);

}  // namespace standin
