#include "standin/platform/platform_io.h"

#include <fcntl.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cwchar>
#include <mutex>
#include <thread>

#if defined(_WIN32)
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>
#else
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
extern char** environ;
#endif

namespace standin {

namespace fs = std::filesystem;

fs::path PathFromUtf8(std::string_view text) {
  return fs::u8path(text.begin(), text.end());
}

std::string Utf8FromPath(const fs::path& path) {
  return path.u8string();
}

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

namespace {

std::string Utf8FromWide(const wchar_t* text) {
  return Utf8FromPath(fs::path(text));
}

std::error_code LastError() {
  return std::error_code(static_cast<int>(GetLastError()), std::system_category());
}

// The form of a path that Windows takes at any length: a path whose full form reaches the
// 260-character limit (248 for folders) is made full and marked with the \\?\ prefix.
std::wstring LongForm(const fs::path& path) {
  const std::wstring& given = path.native();
  const DWORD size = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
  if (size == 0) return given;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(given.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return given;
  full.resize(length);
  if (full.size() < MAX_PATH - 12 || full.rfind(L"\\\\?\\", 0) == 0) return given;
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

UINT consoleCodePage = 0;

void RestoreConsoleCodePage() {
  SetConsoleOutputCP(consoleCodePage);
}

}  // namespace

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int index = 0; index < count; ++index) arguments.push_back(Utf8FromWide(wide[index]));
  LocalFree(wide);
  return arguments;
}

std::string Utf8Environment(const char* name) {
  const wchar_t* value = _wgetenv(PathFromUtf8(name).c_str());
  return value ? Utf8FromWide(value) : std::string();
}

std::vector<std::string> Utf8EnvironmentEntries() {
  std::vector<std::string> entries;
  wchar_t* const block = GetEnvironmentStringsW();
  if (!block) return entries;
  for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
    entries.push_back(Utf8FromWide(entry));
  }
  FreeEnvironmentStringsW(block);
  return entries;
}

// A console decodes the bytes written to it by its output code page, so a program that writes
// UTF-8 sets that page, and puts the user's back as it ends.
void UseUtf8Console() {
  const UINT current = GetConsoleOutputCP();
  if (current == 0 || current == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8)) return;
  consoleCodePage = current;
  std::atexit(RestoreConsoleCodePage);
}

fs::path ExecutableFile() {
  std::wstring file(MAX_PATH, L'\0');
  while (file.size() <= 32768) {
    const DWORD length = GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
    if (length == 0) return fs::path();
    if (length < file.size()) return fs::path(file.substr(0, length));
    file.resize(file.size() * 2);
  }
  return fs::path();
}

std::FILE* OpenFile(const fs::path& path, const char* mode) {
  return _wfopen(LongForm(path).c_str(), PathFromUtf8(mode).c_str());
}

std::FILE* CreateNewFile(const fs::path& path) {
  const int descriptor = _wopen(LongForm(path).c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY,
                                _S_IREAD | _S_IWRITE);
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

// FindFirstFileW rather than the C runtime's folder listing, which gives up at 260 characters.
std::vector<fs::path> FolderEntries(const fs::path& folder, std::error_code& error) {
  std::vector<fs::path> entries;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileExW(LongForm(folder / "*").c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    // A drive's root may hold no entry at all, not even "." and "..".
    error = GetLastError() == ERROR_FILE_NOT_FOUND ? std::error_code() : LastError();
    return entries;
  }
  error.clear();
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") entries.push_back(folder / name);
  } while (FindNextFileW(search, &found));
  if (GetLastError() != ERROR_NO_MORE_FILES) error = LastError();
  FindClose(search);
  return entries;
}

void RemoveAll(const fs::path& path, std::error_code& error) {
  const std::wstring longForm = LongForm(path);
  const DWORD attributes = GetFileAttributesW(longForm.c_str());
  error.clear();
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // A link or junction goes, and what it leads to stays.
  if (folder && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    for (const fs::path& entry : FolderEntries(path, error)) {
      if (!error) RemoveAll(entry, error);
    }
    if (error) return;
  }
  if (!(folder ? RemoveDirectoryW(longForm.c_str()) : DeleteFileW(longForm.c_str()))) {
    error = LastError();
  }
}

#else

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::string Utf8Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::vector<std::string> Utf8EnvironmentEntries() {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) entries.push_back(*entry);
  return entries;
}

void UseUtf8Console() {}

fs::path ExecutableFile() {
  std::error_code error;
  fs::path path = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : path;
}

std::FILE* OpenFile(const fs::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

std::FILE* CreateNewFile(const fs::path& path) {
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

std::vector<fs::path> FolderEntries(const fs::path& folder, std::error_code& error) {
  std::vector<fs::path> entries;
  fs::directory_iterator entry(folder, error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    entries.push_back(entry->path());
  }
  return entries;
}

void RemoveAll(const fs::path& path, std::error_code& error) {
  fs::remove_all(path, error);
}

#endif

}  // namespace standin
