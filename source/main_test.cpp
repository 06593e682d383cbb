/*
 * Tests drive the module's c4d_main through a test host and check how it answers each lifecycle
 * action. They cover refused inits (an older API version, a null record or a null location) and
 * show that a refused init or an unmatched end leaves the next init checked. They also cover
 * nested inits whose cleanup waits for the last end, the answers to message and action codes, and
 * resources that are loaded once from a res folder beside the module file. Further tests check the
 * exact error log lines and a full load that registers one shader and leaves no allocations,
 * strings or resources live. Host controls set before each Host is built force the failures.
 */
#include "source/main.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "source/verdanta_ids.h"
#include "standin/host/host.h"
#include "standin/host/host_log.h"
#include "standin/host/host_memory.h"
#include "standin/host/host_resources.h"
#include "standin/testing/host_fixture.h"
#include "standin/testing/linked_verdanta.h"
#include "standin/testing/trace_reading.h"

namespace verdanta {
namespace {

using standin::CountOf;
using standin::Host;
using standin::LogLine;
using standin::TraceStart;
using standin::TraceTake;

// These must match, character for character, the texts that main.cpp passes to LogWrite.
const char* const kRegistrationText = "Failed to register the Verdanta shader.";
const char* const kResourceText = "Verdanta shader: failed to load resource file.";

// The module reads the message id from p1 as an integer carried in a pointer, so the tests pack it
// the same way.
void* MessageId(intptr_t id) {
  return reinterpret_cast<void*>(id);
}

class ModuleLife : public standin::HostFixture {
 protected:
  // Opened and initialised, as the host leaves a module before its first message.
  void Initialise(Host& host) {
    host.Open(standin::LinkedVerdanta());
    ASSERT_EQ(host.Init(), MODULE_RESULT_OK);
  }

  int32_t LoadResources(Host& host) {
    return host.CallAction(MODULE_ACTION_MESSAGE, MessageId(MODULE_MESSAGE_LOAD_RESOURCES));
  }
};

// Every module error goes to the default logger at error level, with the source file name and the
// line value that main.cpp reports.
void ExpectModuleLogLine(const LogLine& line, const std::string& text, int32_t lineNumber) {
  EXPECT_EQ(line.logger, DEFAULT_LOGGER);
  EXPECT_EQ(line.flags, LOG_OUTPUT_FLAGS);
  EXPECT_EQ(line.text, text);
  EXPECT_EQ(line.file, "source/main.cpp");
  EXPECT_EQ(line.line, lineNumber);
  EXPECT_EQ(line.level, LOG_LEVEL_ERROR);
}

TEST_F(ModuleLife, FirstInitRefusesAHostOlderThanRequired) {
  struct Case {
    int32_t hostVersion;
    int32_t answer;
  };
  // The cases lie around the required version: one below is refused, and equal or above is
  // accepted.
  const int32_t required = g_maxon.apiVersion;
  for (const Case& c : std::vector<Case>{{required - 1, MODULE_RESULT_REFUSED},
                                         {required, MODULE_RESULT_OK},
                                         {required + 1, MODULE_RESULT_OK}}) {
    // This is set before the host is built, so that its interface record reports this version.
    standin::Controls().apiVersion = c.hostVersion;
    Host host;
    host.Open(standin::LinkedVerdanta());
    EXPECT_EQ(host.Init(), c.answer) << c.hostVersion;
  }
}

TEST_F(ModuleLife, FirstInitRefusesANullRecordOrLocation) {
  // Each run makes exactly one argument null: true gives a null record with a real path, and false
  // gives a real record with no location.
  for (bool nullRecord : {true, false}) {
    Host host;
    host.Open(standin::LinkedVerdanta());
    std::string path = host.Module().File().string();
    void* record = nullRecord ? nullptr : host.InterfaceRecord();
    void* location = nullRecord ? path.data() : nullptr;
    EXPECT_EQ(host.CallAction(MODULE_ACTION_INIT, record, nullptr, location), MODULE_RESULT_REFUSED)
        << (nullRecord ? "null record" : "null location");
    // The refusal reset nesting to 0, so a proper init is checked and accepted instead of only
    // being counted.
    EXPECT_EQ(host.Init(), MODULE_RESULT_OK) << "a refused init is no init";
  }
}

TEST_F(ModuleLife, AnEndBeforeAnyInitLeavesTheNextInitChecked) {
  Host host;
  host.Open(standin::LinkedVerdanta());
  // Two ends with nothing to undo must not drive the count below zero. If they did, the init below
  // would be counted as nested and would skip the version check.
  EXPECT_EQ(host.CallAction(MODULE_ACTION_END), MODULE_RESULT_OK);
  EXPECT_EQ(host.CallAction(MODULE_ACTION_END), MODULE_RESULT_OK);
  host.InterfaceRecord()->apiVersion = g_maxon.apiVersion - 1;
  EXPECT_EQ(host.Init(), MODULE_RESULT_REFUSED);
}

TEST_F(ModuleLife, LaterInitsOnlyCountAndTheEndWorkWaitsForTheLastEnd) {
  Host host;
  Initialise(host);
  // A nested init with all-null arguments is accepted, because only the first init inspects them.
  EXPECT_EQ(host.CallAction(MODULE_ACTION_INIT, nullptr, nullptr, nullptr), MODULE_RESULT_OK);
  ASSERT_EQ(LoadResources(host), MODULE_RESULT_OK);
  EXPECT_EQ(standin::LiveResourceCount(), 1u);

  TraceStart();
  // The first end only lowers the count to one, so neither the resources nor the copy of the
  // location is released.
  EXPECT_EQ(host.CallAction(MODULE_ACTION_END), MODULE_RESULT_OK);
  EXPECT_EQ(CountOf(TraceTake(), "ResourceFree"), 0);
  EXPECT_EQ(standin::LiveResourceCount(), 1u);
  EXPECT_GT(standin::LiveAllocationCount(), 0u);  // the module's copy of its location

  // The last end frees the resources and the location copy, which leaves no live allocation.
  EXPECT_EQ(host.CallAction(MODULE_ACTION_END), MODULE_RESULT_OK);
  EXPECT_EQ(CountOf(TraceTake(), "ResourceFree"), 1);
  EXPECT_EQ(standin::LiveResourceCount(), 0u);
  EXPECT_EQ(standin::LiveAllocationCount(), 0u);
}

TEST_F(ModuleLife, AnswersMessagesAndOtherActions) {
  Host host;
  Initialise(host);
  TraceStart();
  // Message 0 succeeds without triggering a resource load.
  EXPECT_EQ(host.CallAction(MODULE_ACTION_MESSAGE, MessageId(MODULE_MESSAGE_NONE)),
            MODULE_RESULT_OK);
  EXPECT_EQ(CountOf(TraceTake(), "ResourceLoad"), 0);

  struct Case {
    int32_t action;
    intptr_t message;
    int32_t answer;
  };
  // Only message 0 and the load-resources message are handled. Any other message or action code
  // answers not handled, and a query answers with the query result.
  const std::vector<Case> cases = {
      {MODULE_ACTION_MESSAGE, 2, MODULE_RESULT_NOT_HANDLED},
      {MODULE_ACTION_MESSAGE, 99, MODULE_RESULT_NOT_HANDLED},
      {MODULE_ACTION_MESSAGE, -1, MODULE_RESULT_NOT_HANDLED},
      {0, 0, MODULE_RESULT_NOT_HANDLED},
      {MODULE_ACTION_QUERY, 0, MODULE_RESULT_QUERY},
      {5, 0, MODULE_RESULT_NOT_HANDLED},
      {7, 0, MODULE_RESULT_NOT_HANDLED},
      {-2, 0, MODULE_RESULT_NOT_HANDLED},
      {MODULE_ACTION_MESSAGE, MODULE_MESSAGE_LOAD_RESOURCES, MODULE_RESULT_OK},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host.CallAction(c.action, MessageId(c.message)), c.answer)
        << "action " << c.action << " message " << c.message;
  }
  // None of these answers writes to the log, including the not-handled ones.
  EXPECT_TRUE(host.Records().moduleLog.empty());
}

TEST_F(ModuleLife, RepeatedResourceMessageGivesTheFirstAnswerWithoutLoadingAgain) {
  // This runs once with a failing load and once with a succeeding one. Each time the second
  // request repeats the first answer, and the host sees only one ResourceLoad.
  for (bool loadFails : {true, false}) {
    standin::Controls().failResourceLoad = loadFails;
    Host host;
    Initialise(host);
    TraceStart();
    int32_t answer = loadFails ? MODULE_RESULT_NOT_HANDLED : MODULE_RESULT_OK;
    EXPECT_EQ(LoadResources(host), answer);
    EXPECT_EQ(LoadResources(host), answer);
    EXPECT_EQ(CountOf(TraceTake(), "ResourceLoad"), 1);
    // A failed load is reported each time it is asked for.
    EXPECT_EQ(host.Records().moduleLog.size(), loadFails ? 2u : 0u);
    for (const LogLine& line : host.Records().moduleLog) {
      ExpectModuleLogLine(line, kResourceText, 53);
    }
  }
}

TEST_F(ModuleLife, TheResourcesAreLookedForBesideTheModuleFile) {
  Host host;
  Initialise(host);
  TraceStart();
  ASSERT_EQ(LoadResources(host), MODULE_RESULT_OK);
  // The expected folder is the module file's folder joined with res.
  const std::filesystem::path resources = host.Module().File().parent_path() / "res";
  EXPECT_TRUE(
      standin::Contains(TraceTake(), "ResourceLoad", standin::TraceText(resources.string())));
}

TEST_F(ModuleLife, StartWithoutResourcesAsksForTheDescriptionWithNone) {
  Host host;
  Initialise(host);
  TraceStart();
  // This host keeps no description without resources, so the registration fails.
  EXPECT_EQ(host.CallAction(MODULE_ACTION_START), MODULE_RESULT_FAILED);
  const std::vector<standin::TraceEntry> trace = TraceTake();
  // With no load-resources message sent, the description is requested with a null resource
  // pointer.
  EXPECT_TRUE(standin::Contains(trace, "DescriptionRegister", "1064031, \"XVerdanta\", null"));
  // Registration stops at the description, so PluginRegister is never reached.
  EXPECT_EQ(CountOf(trace, "PluginRegister"), 0);
  ASSERT_EQ(host.Records().moduleLog.size(), 1u);
  ExpectModuleLogLine(host.Records().moduleLog.front(), kRegistrationText, 35);
}

TEST_F(ModuleLife, LogsWhyItFailedWithTheExactLines) {
  struct Case {
    std::string cause;
    int32_t failingAction;
    std::string text;
    int32_t line;
  };
  // Each case has one cause of failure. A failed resource load fails the message. A missing
  // description library, or a plugin id that another node already holds, fails start after the
  // resources have loaded.
  const std::vector<Case> cases = {
      {"resources", MODULE_ACTION_MESSAGE, kResourceText, 53},
      {"description library", MODULE_ACTION_START, kRegistrationText, 35},
      {"id taken", MODULE_ACTION_START, kRegistrationText, 35},
  };
  for (const Case& c : cases) {
    // Controls are reset for each case, so one case's failure setting does not carry into the
    // next.
    standin::ResetControls();
    standin::Controls().failResourceLoad = c.cause == "resources";
    if (c.cause == "description library") {
      standin::Controls().missingLibraries = {LIBRARY_DESCRIPTION};
    }
    Host host;
    Initialise(host);
    if (c.cause == "id taken") {
      NodeRegistration other{};
      other.size = sizeof other;
      // Registering another node under VERDANTA_PLUGIN_ID before start makes the module's own
      // PluginRegister call fail.
      other.Allocate = [] { return static_cast<PluginNode*>(nullptr); };
      ASSERT_TRUE(host.ApplicationTable().PluginRegister(g_maxon.apiVersion, PLUGIN_KIND_SHADER,
                                                         VERDANTA_PLUGIN_ID, "Other", &other));
    }
    bool failsAtStart = c.failingAction == MODULE_ACTION_START;
    if (failsAtStart) {
      // Failures at start need the resources loaded first; otherwise start would fail on the
      // missing description instead.
      ASSERT_EQ(LoadResources(host), MODULE_RESULT_OK) << c.cause;
    }
    int32_t answer = failsAtStart ? host.CallAction(MODULE_ACTION_START) : LoadResources(host);
    EXPECT_EQ(answer, failsAtStart ? MODULE_RESULT_FAILED : MODULE_RESULT_NOT_HANDLED) << c.cause;
    ASSERT_EQ(host.Records().moduleLog.size(), 1u) << c.cause;
    ExpectModuleLogLine(host.Records().moduleLog.front(), c.text, c.line);
  }
}

TEST_F(ModuleLife, LogsAnEmptyTextWhenTheHostCannotMakeTheString) {
  // When string creation also fails, the error is still logged once, with empty text.
  standin::Controls().failResourceLoad = true;
  standin::Controls().failStringCreation = true;
  Host host;
  Initialise(host);
  EXPECT_EQ(LoadResources(host), MODULE_RESULT_NOT_HANDLED);
  ASSERT_EQ(host.Records().moduleLog.size(), 1u);
  ExpectModuleLogLine(host.Records().moduleLog.front(), "", 53);
}

TEST_F(ModuleLife, WholeLifeRegistersTheShaderAndLeavesNothingBehind) {
  {
    Host host;
    // The host is destroyed at the end of this scope, so the live counts below are taken after the
    // module's end.
    host.Load(standin::LinkedVerdanta());
    ASSERT_EQ(host.Records().registrations.size(), 1u);
    const standin::RegistrationRecord& registration = host.Records().registrations.front();
    EXPECT_EQ(registration.apiVersion, g_maxon.apiVersion);
    EXPECT_EQ(registration.kind, PLUGIN_KIND_SHADER);
    EXPECT_EQ(registration.id, VERDANTA_PLUGIN_ID);
    // The name comes from the module's resource string, so this also shows that the resources were
    // loaded before start.
    EXPECT_EQ(registration.name, "Verdanta");
    EXPECT_TRUE(registration.accepted);
    EXPECT_TRUE(host.Records().moduleLog.empty());
  }
  EXPECT_EQ(standin::LiveAllocationCount(), 0u);
  EXPECT_EQ(standin::LiveStringCount(), 0u);
  EXPECT_EQ(standin::LiveResourceCount(), 0u);
  EXPECT_EQ(standin::ForeignFreeCount(), 0u);
}

}  // namespace
}  // namespace verdanta
