// verdanta: the stand-in host's command line. Every failure ends in one line on stderr and a
// non-zero exit.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "standin/cli/command_registry.h"
#include "standin/host/host_notices.h"
#include "standin/platform/platform_io.h"
#include "standin/render/output_file.h"
#include "standin/resources/input_warning.h"

int main(int argc, char** argv) {
  // First, before any thread: an interrupt leaves no temporary file behind.
  standin::CleanUpOnInterrupt(standin::RemoveTemporariesForExit);
  standin::UseUtf8Console();
  // Every text the program handles is UTF-8, its arguments too.
  std::vector<std::string> arguments = standin::Utf8Arguments(argc, argv);
  std::vector<char*> utf8Argv;
  for (std::string& argument : arguments) utf8Argv.push_back(argument.data());
  CLI::App app{"Verdanta: loads the planet shader module into a stand-in host and runs it.",
               "verdanta"};
  app.require_subcommand(1);
  app.failure_message([](const CLI::App*, const CLI::Error& error) {
    return "verdanta: error: " + std::string(error.what()) + " (see --help)\n";
  });
  standin::AddRegisteredCommands(app);
  standin::SetNoticeEcho(true);
  standin::SetInputWarningSink([](const std::string& line) {
    std::fprintf(stderr, "verdanta: warning: %s\n", line.c_str());
  });
  try {
    app.parse(static_cast<int>(utf8Argv.size()), utf8Argv.data());
  } catch (const CLI::ParseError& error) {
    return app.exit(error);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "verdanta: error: %s\n", error.what());
    return 1;
  }
  return 0;
}
