// Malformed resource folders: the host refuses them with one line naming the file and the
// place, and neither the host nor the module crashes.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "standin/host/host.h"
#include "standin/host/host_error.h"
#include "standin/host/host_resources.h"
#include "standin/host/plugin_scan.h"
#include "standin/testing/host_fixture.h"
#include "standin/testing/temporary_folder.h"

namespace standin {
namespace {

namespace fs = std::filesystem;

// Strings by id; kScale's label and the group's label both resolve here.
const char* const kStrings = R"({"20000": "Verdanta", "20001": "Terrain", "20101": "Scale"})";

// Wraps the given parameters in one group with id 1001 and label 20001.
std::string Description(const std::string& parameters) {
  return R"({"name": "XVerdanta", "groups": [{"id": 1001, "label": 20001, "parameters": [)" +
         parameters + "]}]}";
}

// A valid parameter, used as the base case and as the first of a duplicate pair.
const char* const kScale =
    R"({"id": 5001, "name": "VERDANTA_TERRAIN_SCALE", "type": "float", "label": 20101})";

struct BadFolder {
  std::string what;
  std::string file;  // the file the error must name, relative to res/
  std::string strings;
  std::string description;
  std::string place;
};

const std::vector<BadFolder>& BadFolders() {
  // Each case breaks one thing. The duplicate 5001 is reported at the second parameter (/1), label
  // 29999 has no entry in kStrings, min above max is reported at /min, and an empty description
  // fails as a parse error.
  static const std::vector<BadFolder> folders = {
      {"strings not JSON", "strings_en-US/strings.json", R"({"20000": "Verdanta",)",
       Description(kScale), "line 1"},
      {"strings not an object", "strings_en-US/strings.json", R"(["Verdanta"])",
       Description(kScale), "/"},
      {"description cut short", "description/XVerdanta.json", kStrings,
       R"({"name": "XVerdanta", "groups": [)", "line 1"},
      {"id given as text", "description/XVerdanta.json", kStrings,
       Description(
           R"({"id": "5001", "name": "VERDANTA_TERRAIN_SCALE", "type": "float", "label": 20101})"),
       "/groups/0/parameters/0/id"},
      {"unknown value type", "description/XVerdanta.json", kStrings,
       Description(
           R"({"id": 5001, "name": "VERDANTA_TERRAIN_SCALE", "type": "float3", "label": 20101})"),
       "/groups/0/parameters/0"},
      {"id used twice", "description/XVerdanta.json", kStrings,
       Description(std::string(kScale) + "," +
                   R"({"id": 5001, "name": "VERDANTA_SEED", "type": "int32", "label": 20101})"),
       "/groups/0/parameters/1"},
      {"label without a string", "description/XVerdanta.json", kStrings,
       Description(
           R"({"id": 5001, "name": "VERDANTA_TERRAIN_SCALE", "type": "float", "label": 29999})"),
       "/groups/0/parameters/0"},
      {"min above max", "description/XVerdanta.json", kStrings,
       Description(R"({"id": 5001, "name": "VERDANTA_TERRAIN_SCALE", "type": "float",
                       "label": 20101, "min": 2, "max": 1})"),
       "/groups/0/parameters/0/min"},
      {"empty description file", "description/XVerdanta.json", kStrings, "", "line 1"},
  };
  return folders;
}

// A plug-in folder holding a copy of the module with `res` written from `folder`.
fs::path PluginWithResources(const TemporaryFolder& temporary, const BadFolder& folder) {
  // The module copy goes next to res so the module finds its resources; the temporary root is
  // returned as the folder to scan.
  fs::path moduleFolder = temporary.Path() / "Verdanta";
  temporary.Write("Verdanta/res/strings_en-US/strings.json", folder.strings);
  temporary.Write("Verdanta/res/description/XVerdanta.json", folder.description);
  fs::path module = FindModuleFile(VerdantaPlugins());
  fs::copy_file(module, moduleFolder / module.filename());
  return temporary.Path();
}

// Files are named with the platform's own separators.
void ExpectOneLineNaming(const std::string& line, fs::path file, const std::string& place,
                         const std::string& what) {
  EXPECT_EQ(line.rfind(file.make_preferred().string() + ": " + place, 0), 0u)
      << what << ": " << line;
  EXPECT_EQ(line.find('\n'), std::string::npos) << what << ": " << line;
}

using BadResources = HostFixture;

TEST_F(BadResources, ResourceLoadRefusesThemAndLogsWhy) {
  for (const BadFolder& folder : BadFolders()) {
    // Folder and Host live inside the loop, so each case's Host is destroyed before the next is
    // built, and each Host starts with fresh records.
    TemporaryFolder temporary;
    temporary.Write("res/strings_en-US/strings.json", folder.strings);
    temporary.Write("res/description/XVerdanta.json", folder.description);
    Host host;
    // The probe module is opened only to obtain a table; ResourceLoad is then called directly on
    // the spoiled res folder.
    host.Open(ProbePlugins("good"));
    fs::path res = temporary.Path() / "res";
    EXPECT_EQ(host.ApplicationTable().ResourceLoad(res.string().c_str()), nullptr) << folder.what;
    ASSERT_EQ(host.Records().hostLog.size(), 1u) << folder.what;
    ExpectOneLineNaming(host.Records().hostLog.front(), res / folder.file, folder.place,
                        folder.what);
    // A refused load must leave no resource alive.
    EXPECT_EQ(LiveResourceCount(), 0u);
  }
}

TEST_F(BadResources, TheModuleStartsNoShaderAndTheHostSaysWhy) {
  for (const BadFolder& folder : BadFolders()) {
    TemporaryFolder temporary;
    fs::path plugins = PluginWithResources(temporary, folder);
    Host host;
    try {
      host.Load(plugins);
      ADD_FAILURE() << folder.what << ": loaded";
    } catch (const HostError& error) {
      std::string message = error.what();
      // The module's failure text and the spoiled file's relative path both appear in the one-line
      // HostError.
      EXPECT_NE(message.find("Failed to register the Verdanta shader."), std::string::npos)
          << message;
      EXPECT_NE(message.find(fs::path(folder.file).make_preferred().string()), std::string::npos)
          << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    // The module logs exactly two lines, and their line fields are checked in order.
    ASSERT_EQ(host.Records().moduleLog.size(), 2u) << folder.what;
    EXPECT_EQ(host.Records().moduleLog[0].line, 53);
    EXPECT_EQ(host.Records().moduleLog[1].line, 35);
  }
}

// Loads a copy of the module whose res/ is first changed by `spoil`; the one error line.
template <typename Spoil>
std::string LoadFailure(Spoil spoil) {
  // Builds a valid plug-in folder, lets spoil break res, then loads it. Returns the error text, or
  // "loaded" if nothing threw.
  TemporaryFolder temporary;
  const fs::path res = temporary.Path() / "Verdanta" / "res";
  // Only the strings and description fields are used, so the other fields stay empty.
  fs::path plugins = PluginWithResources(temporary, {"", "", kStrings, Description(kScale), ""});
  spoil(res);
  Host host;
  try {
    host.Load(plugins);
  } catch (const HostError& error) {
    return error.what();
  }
  return "loaded";
}

TEST_F(BadResources, AMissingOrUnreadableDescriptionFileSaysWhyTheShaderIsNotRegistered) {
  const fs::path description = fs::path("description") / "XVerdanta.json";
  // The "; host: " part comes from LastLogLines: the host's first log line follows the module's
  // last one.
  EXPECT_NE(LoadFailure([&](const fs::path& res) { fs::remove(res / description); })
                .find("Failed to register the Verdanta shader.; host: no description "
                      "\"XVerdanta\" in '"),
            std::string::npos);
  EXPECT_NE(LoadFailure([&](const fs::path& res) {
              fs::remove(res / description);
              // A folder at the file's path is refused with its own reason at place "/".
              fs::create_directories(res / description);
            }).find(description.string() + ": /: a folder, not a file"),
            std::string::npos);
#if !defined(_WIN32)
  EXPECT_NE(LoadFailure([&](const fs::path& res) {
              fs::remove(res / description);
              // A named pipe at that path is not a regular file; this case runs only where mkfifo
              // exists.
              mkfifo((res / description).c_str(), 0600);
            }).find(description.string() + ": /: not a regular file"),
            std::string::npos);
#endif
}

TEST_F(BadResources, AMissingDisplayNameIsLoggedAndTheShaderRegistersWithoutOne) {
  TemporaryFolder temporary;
  // The strings lack 20000, the id the description's top level refers to. The host logs it, hands
  // out an empty text, and registration still goes ahead.
  fs::path plugins = PluginWithResources(
      temporary, {"", "", R"({"20001": "Terrain", "20101": "Scale"})", Description(kScale), ""});
  Host host;
  host.Load(plugins);
  ASSERT_EQ(host.Records().registrations.size(), 1u);
  EXPECT_EQ(host.Records().registrations[0].name, "");
  const fs::path strings = temporary.Path() / "Verdanta" / "res" / "strings_en-US" / "strings.json";
  // Two host lines in this order: the missing string, then the nameless registration.
  EXPECT_EQ(host.Records().hostLog,
            (std::vector<std::string>{
                strings.string() + ": /20000: no such string; the module gets an empty text",
                "shader type 1064031 is registered without a name"}));
}

TEST_F(BadResources, AMissingResourceFolderIsRefusedToo) {
  TemporaryFolder temporary;
  Host host;
  host.Open(ProbePlugins("good"));
  fs::path res = temporary.Path() / "res";
  EXPECT_EQ(host.ApplicationTable().ResourceLoad(res.string().c_str()), nullptr);
  // The null path is refused without a log line, since only one line is expected for both calls.
  EXPECT_EQ(host.ApplicationTable().ResourceLoad(nullptr), nullptr);
  ASSERT_EQ(host.Records().hostLog.size(), 1u);
  // For a missing folder, the place is "/" and the file named is the folder itself.
  ExpectOneLineNaming(host.Records().hostLog.front(), res, "/", "missing folder");
}

}  // namespace
}  // namespace standin
