// The command line from and into the folders a user may have: named beyond ASCII and with
// spaces, and deeper than the 260 characters Windows allows by default.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "standin/platform/platform_io.h"
#include "standin/render/png_io.h"
#include "standin/testing/host_fixture.h"
#include "standin/testing/run_command.h"
#include "standin/testing/temporary_folder.h"

namespace standin {
namespace {

namespace fs = std::filesystem;

const char kUserName[] = "Jürgen Ärger 日本 🌍";

std::string Text(const fs::path& path) {
  return Utf8FromPath(path);
}

// The build's plug-in folder, copied under `home`.
fs::path PluginsUnder(const fs::path& home) {
  const fs::path plugins = home / "plugins";
  fs::create_directories(plugins);
  fs::copy(VerdantaPlugins(), plugins, fs::copy_options::recursive);
  return plugins;
}

void ExpectSuccess(const CommandResult& result) {
  EXPECT_EQ(result.exitCode, 0) << result.err;
}

void ExpectPng(const fs::path& file, int width, int height) {
  const PngPixels png = ReadPng(Text(file));
  EXPECT_EQ(png.width, width) << Text(file);
  EXPECT_EQ(png.height, height) << Text(file);
}

// Every command that reads or writes files, with each file under `home`.
void UseCommandsUnder(const fs::path& home) {
  const std::string plugins = Text(PluginsUnder(home));

  // The module loads its resources from under `home` too, by the path it hands the host.
  const CommandResult info = RunVerdanta({"info", "--plugins", plugins});
  ExpectSuccess(info);
  EXPECT_NE(info.out.find("module file    " + plugins), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("VERDANTA_SEED"), std::string::npos) << info.out;
  ExpectSuccess(RunVerdanta({"info"}, {{"VERDANTA_PLUGINS", plugins}}));

  const fs::path scene = home / PathFromUtf8("scène 日本.json");
  const fs::path preset = home / PathFromUtf8("préréglage 🌍.json");
  std::ofstream(preset) << "{\"VERDANTA_SEED\": 7}";
  ExpectSuccess(RunVerdanta({"scene", "new", "-o", Text(scene), "--plugins", plugins}));
  const fs::path image = home / PathFromUtf8("planète 🌍.png");
  ExpectSuccess(RunVerdanta({"render", Text(scene), "--preset", Text(preset), "-o", Text(image),
                             "--width", "24", "--height", "16", "--plugins", plugins}));
  ExpectPng(image, 24, 16);

  const fs::path colour = home / PathFromUtf8("couleur 色.png");
  const fs::path height = home / PathFromUtf8("hauteur 高さ.png");
  ExpectSuccess(
      RunVerdanta({"bake", "--preset", Text(preset), "--colour-map", Text(colour), "--height-map",
                   Text(height), "--width", "16", "--height", "8", "--plugins", plugins}));
  ExpectPng(colour, 16, 8);
  ExpectPng(height, 16, 8);

  // A bake split in two bands, joined again: band files and the maps they make.
  const fs::path joined = home / PathFromUtf8("joined 結合.png");
  const fs::path normals = home / PathFromUtf8("normal 法線.png");
  std::vector<std::string> assemble = {"assemble"};
  for (const char* tile : {"1/2", "2/2"}) {
    assemble.push_back(Text(home / PathFromUtf8(std::string("band ") + tile[0] + " 帯")));
    ExpectSuccess(RunVerdanta({"bake", "--colour-map", Text(joined), "--normal-map", Text(normals),
                               "--width", "16", "--height", "8", "--tile", tile, "--band",
                               assemble.back(), "--plugins", plugins}));
  }
  ExpectSuccess(RunVerdanta(assemble));
  ExpectPng(joined, 16, 8);
  ExpectPng(normals, 16, 8);

  // Messages quote a path as it was typed.
  const std::string absent = Text(home / PathFromUtf8("absent 日本.json"));
  const CommandResult missing = RunVerdanta({"render", absent, "--plugins", plugins});
  EXPECT_NE(missing.exitCode, 0);
  EXPECT_NE(missing.err.find(absent + ": "), std::string::npos) << missing.err;
}

TEST(UserPaths, CommandsWorkInAFolderNamedBeyondAscii) {
  TemporaryFolder folder;
  UseCommandsUnder(folder.Path() / PathFromUtf8(kUserName));
}

TEST(UserPaths, CommandsWorkInAFolderDeeperThan260Characters) {
  TemporaryFolder folder;
  fs::path home = folder.Path();
  while (home.native().size() < 280) home /= PathFromUtf8(kUserName);
  UseCommandsUnder(home);
}

}  // namespace
}  // namespace standin
