// Test support: runs the built `verdanta` in a child process, as a user would, and keeps what
// it printed and how it exited.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace standin {

struct CommandResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// VERDANTA_PLUGINS is taken out of the environment unless `environment` sets it. The command
// runs in `workingFolder`, or in the test's own when that is empty.
CommandResult RunVerdanta(const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& environment = {},
                          const std::filesystem::path& workingFolder = {});

// The words that start the built `verdanta` (under an emulator when it is built for another
// processor), and the same quoted for the POSIX shell.
std::vector<std::string> VerdantaCommand();
std::string VerdantaShellCommand();

// Runs a line of the POSIX shell in `folder`, with what it writes to stdout and stderr.
CommandResult RunShell(const std::filesystem::path& folder, const std::string& line);

// `arguments` and then `more`.
std::vector<std::string> With(std::vector<std::string> arguments,
                              const std::vector<std::string>& more);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// The lines of what a command wrote to stderr, less its progress lines ("TASK: 45%, ..." and
// "TASK: done in ..."), which long work shows, as on a slow or busy machine.
std::vector<std::string> MessageLines(const std::string& err);

}  // namespace standin
