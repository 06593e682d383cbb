/*
 * Tests how a Host loads a module: the order of the module's actions from init to end, the
 * one-line errors for folders and files it cannot load, what stays loaded after a failed start or
 * a refused init, and the yield delegate it sets. ModuleLogTexts gives the module's log lines in
 * order, and IsStillLoaded asks the platform whether a file is still loaded after the Host is
 * gone.
 */
#include "standin/host/host.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
// A macro of windows.h that would rewrite the yield delegate's field.
#undef Yield
#else
#include <dlfcn.h>
#endif

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "standin/host/host_error.h"
#include "standin/host/host_memory.h"
#include "standin/host/plugin_scan.h"
#include "standin/testing/host_fixture.h"
#include "standin/testing/temporary_folder.h"

namespace standin {
namespace {

std::vector<std::string> ModuleLogTexts() {
  std::vector<std::string> texts;
  for (const LogLine& line : Records().moduleLog) texts.push_back(line.text);
  return texts;
}

bool IsStillLoaded(const std::filesystem::path& file) {
#if defined(_WIN32)
  return GetModuleHandleW(file.wstring().c_str()) != nullptr;
#else
  // RTLD_NOLOAD returns a handle only when the library is already loaded, and that handle adds a
  // reference, hence the dlclose.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
#endif
}

using HostLoading = HostFixture;

TEST_F(HostLoading, RunsInitThenLoadResourcesThenStartAndEndsAtUnload) {
  std::string path;
  {
    // The inner scope ends the Host, so the end action and the unload happen before the log and
    // the loaded state are checked.
    Host host;
    host.Load(ProbePlugins("good"));
    path = host.Module().File().string();
    EXPECT_EQ(host.Module().Identity().moduleId, "net.verdanta.probe");
    EXPECT_EQ(host.Module().Identity().apiVersion, 2026000);
    EXPECT_EQ(host.Module().Identity().flavour, "probe");
    EXPECT_EQ(host.ResourceMessageResult(), MODULE_RESULT_OK);
    ASSERT_EQ(host.Records().registrations.size(), 1u);
    const RegistrationRecord& registration = host.Records().registrations.front();
    EXPECT_EQ(registration.apiVersion, 2026000);
    EXPECT_EQ(registration.kind, PLUGIN_KIND_SHADER);
    EXPECT_EQ(registration.id, 1064999);
    EXPECT_EQ(registration.name, "Probe");
    EXPECT_TRUE(registration.accepted);
  }
  // The init line carries the host's version, the sizes of both records the host passes and the
  // module file path, so a change in either record's size shows here.
  std::string init = "init version 2026200 size " + std::to_string(sizeof(HostInterfaceRecord)) +
                     " table size " + std::to_string(sizeof(HostApplicationTable)) + " path " +
                     path;
  EXPECT_EQ(ModuleLogTexts(), (std::vector<std::string>{init, "message 1", "start", "end"}));
  EXPECT_FALSE(IsStillLoaded(path));
}

TEST_F(HostLoading, InitRecordReportsTheControlledVersionAndTableSize) {
  Controls().apiVersion = 2026123;
  Controls().applicationTableSize = 96;
  Host host;
  host.Load(ProbePlugins("good"));
  ASSERT_FALSE(host.Records().moduleLog.empty());
  // rfind from position 0 tests that the first line starts with the prefix.
  EXPECT_EQ(host.Records().moduleLog.front().text.rfind("init version 2026123 size ", 0), 0u);
  EXPECT_NE(host.Records().moduleLog.front().text.find(" table size 96 "), std::string::npos);
  EXPECT_EQ(host.InterfaceRecord()->application->size, 96);
}

TEST_F(HostLoading, RefusesWhatItCannotLoadWithOneLineAndLeavesNothingLoaded) {
  TemporaryFolder empty;
  struct Case {
    std::filesystem::path folder;
    std::string reason;
  };
  // Each case names a part of the expected message; the refuse_init case also fixes the wording of
  // both versions.
  const std::vector<Case> cases = {
      {empty.Path() / "missing", "does not exist"},
      {empty.Path(), "no module file"},
      {ProbePlugins("no_main"), "has no entry point c4d_main"},
      {ProbePlugins("no_declaration"), "has no declaration (g_maxon)"},
      {ProbePlugins("refuse_init"),
       "refused to start: init answered -3 (it requires host API version 2026000, the host "
       "offers 2026200)"},
      {ProbePlugins("fail_start"),
       "failed to register (start answered 0): probe: the host refused the registration"},
  };
  for (const Case& c : cases) {
    Host host;
    try {
      host.Load(c.folder);
      ADD_FAILURE() << "loaded " << c.folder;
    } catch (const HostError& error) {
      std::string message = error.what();
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    // Even after a failed load, Unload must leave no allocation alive.
    host.Unload();
    EXPECT_EQ(LiveAllocationCount(), 0u) << c.reason;
  }
}

TEST_F(HostLoading, RefusesAModuleFileCutShortWithOneLine) {
  const std::filesystem::path module = FindModuleFile(VerdantaPlugins());
  std::ifstream whole(module, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(whole), std::istreambuf_iterator<char>()};
  // Three cut lengths of the real module; only Linux also checks the wording about its segment.
  for (size_t size : {size_t{1024}, size_t{4096}, size_t{16384}}) {
    TemporaryFolder folder;
    folder.Write(std::filesystem::path("Verdanta") / module.filename(), bytes.substr(0, size));
    Host host;
    try {
      host.Load(folder.Path());
      ADD_FAILURE() << "loaded a module cut to " << size << " bytes";
    } catch (const HostError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(module.filename().string()), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
#if defined(__linux__)
      EXPECT_NE(message.find("is cut short (" + std::to_string(size) + " bytes): its segment "),
                std::string::npos)
          << message;
#endif
    }
    EXPECT_FALSE(host.IsLoaded());
  }
}

TEST_F(HostLoading, AModuleThatFailedToStartStaysLoadedUntilUnload) {
  Host host;
  // Init succeeded before start failed, so the module stays loaded and Unload still gives it its
  // end action.
  EXPECT_THROW(host.Load(ProbePlugins("fail_start")), HostError);
  EXPECT_TRUE(host.IsLoaded());
  host.Unload();
  std::vector<std::string> texts = ModuleLogTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "end");
}

TEST_F(HostLoading, AModuleThatRefusedInitIsUnloadedAtOnce) {
  Host host;
  EXPECT_THROW(host.Load(ProbePlugins("refuse_init")), HostError);
  EXPECT_FALSE(host.IsLoaded());
}

TEST_F(HostLoading, UnloadEndsEveryInitThatSucceeded) {
  {
    Host host;
    host.Open(ProbePlugins("good"));
    EXPECT_EQ(host.Init(), MODULE_RESULT_OK);
    // Two inits in a row: the explicit end closes one, and Unload must end the other, giving two
    // "end" lines.
    EXPECT_EQ(host.Init(), MODULE_RESULT_OK);
    EXPECT_EQ(host.CallAction(MODULE_ACTION_END), MODULE_RESULT_OK);
    EXPECT_EQ(host.CallAction(MODULE_ACTION_INIT), MODULE_RESULT_REFUSED);  // nothing to end
  }
  std::vector<std::string> texts = ModuleLogTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "end"), 2);
}

TEST_F(HostLoading, SetsTheModulesYieldDelegate) {
  Host host;
  host.Open(ProbePlugins("good"));
  // The delegate is found through the module's exported symbol, which exists only for a module
  // loaded from a file.
  auto* delegate = static_cast<const CpuYieldDelegate*>(host.Module().Symbol(MODULE_YIELD_SYMBOL));
  ASSERT_NE(delegate, nullptr);
  ASSERT_NE(delegate->Yield, nullptr);
  delegate->Yield(delegate->context);
}

TEST_F(HostLoading, RefusesASecondHostAndUnknownEntryNames) {
  Host host;
  // Only one Host may exist at a time: a second one throws while the first lives.
  EXPECT_THROW(Host(), HostError);
  // An entry name the host does not know makes Open throw.
  Controls().missingEntries = {"MemoryAllocate"};
  EXPECT_THROW(host.Open(ProbePlugins("good")), HostError);
}

}  // namespace
}  // namespace standin
