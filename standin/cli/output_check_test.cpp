/*
 * Tests CheckOutputs on real files in a temporary folder. Refusal runs the check and returns the
 * thrown message, or an empty string when the outputs are accepted. Cases cover an input reached
 * by another spelling, a hard link or a symbolic link, an output inside an input folder, two
 * spellings of one output, and paths that are no writable regular file; links, the pipe and
 * devices are only built off Windows.
 */
#include "standin/cli/output_check.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "standin/testing/temporary_folder.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace standin {
namespace {

namespace fs = std::filesystem;

std::string Refusal(const std::vector<fs::path>& outputs, const std::vector<InputFile>& inputs,
                    bool standardOutput = false) {
  try {
    CheckOutputs(outputs, inputs, standardOutput);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

TEST(CheckOutputs, NoOutputReplacesAnInputByAnyName) {
  const TemporaryFolder folder;
  const fs::path scene = folder.Write("scenes/v.json", "{}");
  const fs::path preset = folder.Write("p.json", "{}");
  fs::create_directories(folder.Path() / "plugins" / "Verdanta");
  const std::vector<InputFile> inputs = {{scene, "the scene"},
                                         {preset, "the preset"},
                                         {folder.Path() / "plugins", "the plug-in folder", true}};
  struct Case {
    fs::path output;
    std::string reason;
  };
  std::vector<Case> cases = {
      {scene, "it is the scene this run reads"},
      {folder.Path() / "scenes" / ".." / "p.json", "it is the preset this run reads"},
      {folder.Path() / "plugins" / "Verdanta" / "Verdanta.so",
       "it lies in the plug-in folder this run reads"},
  };
#if !defined(_WIN32)
  // The hard link has its own path but is the same file, which only fs::equivalent can tell.
  fs::create_hard_link(scene, folder.Path() / "hard.json");
  fs::create_symlink(preset, folder.Path() / "soft.json");
  cases.push_back({folder.Path() / "hard.json", "it is the scene this run reads"});
  cases.push_back({folder.Path() / "soft.json", "it is the preset this run reads"});
#endif
  for (const Case& c : cases) {
    EXPECT_EQ(Refusal({c.output}, inputs), "cannot write '" + c.output.string() + "': " + c.reason);
  }
  // w.json sits beside the scene without being it, and "scenes" is no input folder, so both
  // outputs pass.
  EXPECT_EQ(Refusal({folder.Path() / "planet.png", folder.Path() / "scenes" / "w.json"}, inputs),
            "");
}

TEST(CheckOutputs, TwoOutputsNeedTwoFiles) {
  const TemporaryFolder folder;
  const fs::path map = folder.Path() / "map.png";
  // Before map.png exists, equivalence fails and the normalized places must match; after it is
  // written, equivalence itself matches.
  EXPECT_NE(Refusal({map, folder.Path() / "." / "map.png"}, {}).find("two different files"),
            std::string::npos);
  folder.Write("map.png", "old");
  EXPECT_NE(Refusal({map, folder.Path() / "." / "map.png"}, {}).find("two different files"),
            std::string::npos);
}

TEST(CheckOutputs, RefusesWhatCannotBeWrittenAsAFile) {
  const TemporaryFolder folder;
  fs::create_directories(folder.Path() / "taken.png");
  struct Case {
    fs::path output;
    std::string reason;
  };
  std::vector<Case> cases = {
      {folder.Path() / "taken.png", "it is a folder"},
      {folder.Path() / "none" / "map.png", "No such file or directory"},
      {"-", "this command writes files; name one"},
  };
#if !defined(_WIN32)
  mkfifo((folder.Path() / "pipe").c_str(), 0600);
  cases.push_back({folder.Path() / "pipe", "not a regular file (a device or a pipe); name a file"});
  // Devices are no regular files; reasons are matched as substrings since the standard-output hint
  // may be appended.
  cases.push_back({"/dev/full", "not a regular file"});
  cases.push_back({"/dev/null", "not a regular file"});
#endif
  for (const Case& c : cases) {
    const std::string refusal = Refusal({c.output}, {});
    EXPECT_EQ(refusal.rfind("cannot write '" + c.output.string() + "': ", 0), 0u) << refusal;
    EXPECT_NE(refusal.find(c.reason), std::string::npos) << refusal;
  }
  // With standard output allowed, "-" alone passes.
  EXPECT_EQ(Refusal({"-"}, {}, true), "");
#if !defined(_WIN32)
  // When standard output is allowed, a device refusal suggests "-" instead.
  EXPECT_NE(Refusal({"/dev/null"}, {}, true).find("or - for the standard output"),
            std::string::npos);
#endif
}

}  // namespace
}  // namespace standin
