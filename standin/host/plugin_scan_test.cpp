/*
 * Tests FindModuleFile on temporary folders built from file lists: which file it picks in a module
 * folder or one level down, and the reasons it gives when a folder has no module or several, is
 * missing, is a file or cannot be reached. ExpectRefused checks that a refusal names its reason
 * and the folder on one line.
 */
#include "standin/host/plugin_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin/host/host_error.h"
#include "standin/testing/temporary_folder.h"

namespace standin {
namespace {

namespace fs = std::filesystem;

// Appends the platform's module suffix, so the same cases hold on every platform.
std::string Module(const std::string& stem) {
  return stem + ModuleFileSuffix();
}

void ExpectRefused(const fs::path& folder, const std::string& reason) {
  try {
    FindModuleFile(folder);
    ADD_FAILURE() << "no error for " << reason;
  } catch (const HostError& error) {
    std::string message = error.what();
    EXPECT_NE(message.find(reason), std::string::npos) << message;
    EXPECT_NE(message.find(folder.string()), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

TEST(FindModuleFile, FindsTheModuleInAModuleFolderOrOneLevelDown) {
  struct Case {
    std::vector<std::string> files;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{Module("Verdanta"), "res/strings_en-US/strings.json"}, Module("Verdanta")},
      {{"Verdanta/" + Module("Verdanta"), "Verdanta/res/description/XVerdanta.json"},
       "Verdanta/" + Module("Verdanta")},
      {{"readme.txt", "Verdanta/" + Module("Verdanta"), "Other/notes.txt"},
       "Verdanta/" + Module("Verdanta")},
      // A module beside the folders wins: the folder is a module folder then.
      {{Module("Top"), "Nested/" + Module("Nested")}, Module("Top")},
  };
  for (const Case& c : cases) {
    TemporaryFolder folder;
    for (const std::string& file : c.files) folder.Write(file, "x");
    EXPECT_EQ(FindModuleFile(folder.Path()), folder.Path() / c.expected) << c.expected;
  }
}

TEST(FindModuleFile, RefusesFoldersWithoutExactlyOneModule) {
  struct Case {
    std::vector<std::string> files;
    std::string subject;  // relative to the temporary folder
    std::string reason;
  };
  // An empty subject tests the temporary folder itself; Deep/Deeper lies two levels down, beyond
  // the search; the .dll and .so.txt names do not end in the suffix.
  const std::vector<Case> cases = {
      {{}, "missing", "does not exist"},
      {{"plain.txt"}, "plain.txt", "is not a folder"},
      {{"readme.txt", "res/strings_en-US/strings.json"}, "", "no module file"},
      {{"Deep/Deeper/" + Module("Verdanta")}, "", "no module file"},
      {{"A/" + Module("A"), "B/" + Module("B")}, "", "several module files"},
      {{"Verdanta.dll", "Verdanta.so.txt"}, "", "no module file"},
  };
  for (const Case& c : cases) {
    TemporaryFolder folder;
    for (const std::string& file : c.files) folder.Write(file, "x");
    ExpectRefused(folder.Path() / c.subject, c.reason);
  }
}

#if !defined(_WIN32)
TEST(FindModuleFile, SaysWhyAFolderItCannotReachCannotBeRead) {
  TemporaryFolder folder;
  // A link named loop that points at itself, so resolving it fails rather than finding nothing.
  fs::create_symlink(folder.Path() / "loop", folder.Path() / "loop");
  ExpectRefused(folder.Path() / "loop", "cannot read plug-in folder");
  // The second check expects the system's own error text, which the message passes on.
  ExpectRefused(folder.Path() / "loop", "Too many levels of symbolic links");
}
#endif

}  // namespace
}  // namespace standin
