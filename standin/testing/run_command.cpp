/*
 * Starts the built program or a shell line in a child process with a rebuilt environment. The
 * child's stdout and stderr go to files in a temporary folder, which are read back once it has
 * exited. RunChild has a Windows form on CreateProcessW and a POSIX form on fork and execve, both
 * taking the same argument list and environment entries; Lines and MessageLines split what was
 * captured.
 */
#include "standin/testing/run_command.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "standin/platform/platform_io.h"
#include "standin/testing/temporary_folder.h"

namespace standin {

namespace {

namespace fs = std::filesystem;

// A map makes the names unique and sorted, and an override replaces an inherited value;
// VERDANTA_PLUGINS is erased before the overrides, so only an override passes it on. Entries with
// no '=' are dropped.
std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& overrides) {
  std::map<std::string, std::string> variables;
  for (const std::string& text : Utf8EnvironmentEntries()) {
    size_t equals = text.find('=');
    // Windows keeps the current folder of each drive under names that begin with '='.
    if (equals != std::string::npos && equals > 0) {
      variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
  }
  variables.erase("VERDANTA_PLUGINS");
  for (const auto& [name, value] : overrides) variables[name] = value;
  std::vector<std::string> environment;
  for (const auto& [name, value] : variables) environment.push_back(name + "=" + value);
  return environment;
}

// In text mode, so that the line ends of a Windows program read as '\n'.
std::string ReadFile(const fs::path& file) {
  std::ifstream stream(file);
  std::stringstream text;
  text << stream.rdbuf();
  return text.str();
}

#if defined(_WIN32)

std::wstring Wide(const std::string& text) {
  int size = static_cast<int>(text.size());
  std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

// CreateProcess takes one command line: every argument quoted, and the backslashes that stand
// before a quote doubled, as the C runtime splits it again.
std::wstring CommandLine(const std::vector<std::string>& arguments) {
  std::wstring line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += L' ';
    line += L'"';
    size_t backslashes = 0;
    for (wchar_t c : Wide(argument)) {
      if (c == L'\\') {
        ++backslashes;
        continue;
      }
      // Only backslashes right before a quote are doubled: in a\"b one backslash precedes the
      // quote, so 2*1+1 = 3 backslashes and the quote go out; in a\b the backslash is kept as it
      // is.
      line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
      backslashes = 0;
      line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
  }
  return line;
}

HANDLE CreateOutputFile(const fs::path& file) {
  // The handles are inheritable so that the child, started with inheritance on, writes into these
  // files.
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The exit code of `argv` run with `environment` in `workingFolder`, its output in the files.
int RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
             const fs::path& workingFolder, const fs::path& outFile, const fs::path& errFile) {
  HANDLE out = CreateOutputFile(outFile);
  HANDLE err = CreateOutputFile(errFile);
  if (out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE) {
    throw std::runtime_error("cannot capture the command's output");
  }
  std::wstring block;
  // Each entry ends in a NUL and one more NUL ends the block, which CREATE_UNICODE_ENVIRONMENT
  // tells CreateProcessW to read as wide text.
  for (const std::string& entry : environment) block += Wide(entry) + L'\0';
  block += L'\0';
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  std::wstring commandLine = CommandLine(argv);
  BOOL started = CreateProcessW(
      nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT, block.data(),
      workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &process);
  // The child has inherited its own copies, so the parent closes these whether or not the start
  // succeeded.
  CloseHandle(out);
  CloseHandle(err);
  if (!started) throw std::runtime_error("cannot run " + argv[0]);
  DWORD exitCode = 0;
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(exitCode);
}

#else

// The pointers point into `texts`, which must outlive their use; the closing null marks the end of
// each list for execve.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The exit code of `argv` run with `environment` in `workingFolder`, its output in the files.
int RunChild(std::vector<std::string> argv, std::vector<std::string> environment,
             const fs::path& workingFolder, const fs::path& outFile, const fs::path& errFile) {
  // argv and environment are taken by value because Pointers needs their strings writable, and
  // these copies last until execve.
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envpPointers = Pointers(environment);
  int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (out < 0 || err < 0) throw std::runtime_error("cannot capture the command's output");

  pid_t child = fork();
  if (child == 0) {
    // In the child only: a folder that cannot be entered exits 126, and 127 follows only when
    // execve fails, since execve does not search PATH.
    if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0) _exit(126);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execve(argvPointers[0], argvPointers.data(), envpPointers.data());
    _exit(127);
  }
  close(out);
  close(err);
  int status = 0;
  // A failed fork or wait throws instead of answering an exit code.
  if (child < 0 || waitpid(child, &status, 0) != child) {
    throw std::runtime_error("cannot run " + argv[0]);
  }
  // A child killed by a signal answers 128 plus its number, as a shell reports it: SIGKILL (9)
  // gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

#endif

}  // namespace

std::vector<std::string> VerdantaCommand() {
  std::vector<std::string> command;
#ifdef VERDANTA_EXECUTABLE_EMULATOR
  // Built for another processor: the executable runs under the emulator that runs this test.
  command.push_back(VERDANTA_EXECUTABLE_EMULATOR);
#endif
  command.push_back(VERDANTA_EXECUTABLE);
  return command;
}

CommandResult RunVerdanta(const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& environment,
                          const std::filesystem::path& workingFolder) {
  TemporaryFolder outputs;
  fs::path outFile = outputs.Path() / "out";
  fs::path errFile = outputs.Path() / "err";
  std::vector<std::string> argv = VerdantaCommand();
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  CommandResult result;
  // RunChild has waited for the child, so both files are read after it exited and before `outputs`
  // removes them on return.
  result.exitCode = RunChild(argv, ChildEnvironment(environment), workingFolder, outFile, errFile);
  result.out = ReadFile(outFile);
  result.err = ReadFile(errFile);
  return result;
}

#if !defined(_WIN32)

std::string VerdantaShellCommand() {
  std::string line;
  for (const std::string& word : VerdantaCommand()) {
    // Each word goes in single quotes: {"emu", "/b/verdanta"} gives 'emu' '/b/verdanta'.
    line += (line.empty() ? "'" : " '") + word + "'";
  }
  return line;
}

CommandResult RunShell(const std::filesystem::path& folder, const std::string& line) {
  TemporaryFolder outputs;
  const fs::path outFile = outputs.Path() / "out";
  const fs::path errFile = outputs.Path() / "err";
  CommandResult result;
  result.exitCode =
      RunChild({"/bin/sh", "-c", line}, ChildEnvironment({}), folder, outFile, errFile);
  result.out = ReadFile(outFile);
  result.err = ReadFile(errFile);
  return result;
}

#endif

std::vector<std::string> With(std::vector<std::string> arguments,
                              const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  // getline splits on '\n' and keeps a last line without one, so "a\n\nb\n" gives "a", "" and "b".
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> MessageLines(const std::string& err) {
  std::vector<std::string> messages;
  for (const std::string& line : Lines(err)) {
    const size_t colon = line.find(": ");
    // Progress is a line with ": " not starting "verdanta: " whose text after the colon starts
    // with a digit or "done in ": "render: 45%, 3 s" is dropped, "verdanta: error: 5 files" kept.
    const bool progress = colon != std::string::npos && line.rfind("verdanta: ", 0) != 0 &&
                          (std::isdigit(static_cast<unsigned char>(line[colon + 2])) ||
                           line.compare(colon + 2, 8, "done in ") == 0);
    if (!progress) messages.push_back(line);
  }
  return messages;
}

}  // namespace standin
