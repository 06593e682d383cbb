// The host's own entries of the application table and its library lookups, called as a
// module calls them: through the table the host hands out.
#include "standin/host/application_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "standin/host/host.h"
#include "standin/host/host_libraries.h"
#include "standin/host/host_log.h"
#include "standin/host/host_memory.h"
#include "standin/host/table_controls.h"
#include "standin/scene/document.h"
#include "standin/testing/host_fixture.h"
#include "standin/testing/temporary_folder.h"
#include "standin/testing/trace_reading.h"

namespace standin {
namespace {

// Reads a pointer-sized value at a byte offset, so entries listed by EntriesOf can be checked
// without naming each member; memcpy avoids casting the table to a pointer array.
const void* EntryAt(const void* table, size_t offset) {
  const void* entry = nullptr;
  std::memcpy(&entry, static_cast<const char*>(table) + offset, sizeof entry);
  return entry;
}

// An allocator that is only ever registered, never called, so it can return null.
PluginNode* AllocateNothing() {
  return nullptr;
}

// Each test gets a fresh Host, and the fixture destroys it before its own teardown; only one Host
// may exist per process.
class ApplicationTable : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    host = std::make_unique<Host>();
  }
  void TearDown() override {
    host.reset();
    HostFixture::TearDown();
  }
  // The table as a module gets it, with the controls set so far.
  const HostApplicationTable& Table() {
    // Controls are read when the module is opened, so a test sets them before calling Table().
    // Calling Table() a second time would throw, because a module is already loaded.
    host->Open(ProbePlugins("good"));
    return host->ApplicationTable();
  }
  std::unique_ptr<Host> host;
};

TEST_F(ApplicationTable, FullTableHasEveryEntry) {
  HostApplicationTable table = FullApplicationTable();
  EXPECT_EQ(table.size, static_cast<int32_t>(sizeof table));
  // Every entry EntriesOf knows, across the application table and scene services, must be set in
  // the full table.
  for (const TableEntry& entry : EntriesOf(table)) {
    EXPECT_NE(EntryAt(&table, entry.offset), nullptr) << entry.name;
  }
}

TEST_F(ApplicationTable, HandsOutTheTableWithTheControlsApplied) {
  // The three names sit in different tables: one in the application table, one among the scene
  // entries, and one inside the noise library. missingEntries nulls each wherever it appears.
  Controls().missingEntries = {"LogWrite", "NodeClone", "NoiseFbm"};
  const HostApplicationTable& table = Table();
  EXPECT_EQ(table.LogWrite, nullptr);
  EXPECT_EQ(table.NodeClone, nullptr);
  EXPECT_NE(table.StringCreate, nullptr);
  // The library is a separate copy handed out by LibraryLookup; only NoiseFbm is nulled in it, and
  // its other entries stay set.
  auto* noise = static_cast<const NoiseLibrary*>(table.LibraryLookup(LIBRARY_NOISE));
  ASSERT_NE(noise, nullptr);
  EXPECT_EQ(noise->NoiseFbm, nullptr);
  EXPECT_NE(noise->NoiseRidged, nullptr);
}

TEST_F(ApplicationTable, MemoryIsClearedCountedAndCanBeMadeToFail) {
  const HostApplicationTable& table = Table();
  // Allocations made while opening the module are counted in the baseline, so only this test's
  // blocks are compared.
  const size_t before = LiveAllocationCount();
  auto* bytes = static_cast<unsigned char*>(table.MemoryAlloc(256));
  ASSERT_NE(bytes, nullptr);
  std::memset(bytes, 0xAB, 256);
  table.MemoryFree(bytes);
  // The first block was filled with 0xAB and freed. If the allocator reused that memory without
  // clearing it, the loop below would see 0xAB.
  bytes = static_cast<unsigned char*>(table.MemoryAlloc(256));
  ASSERT_NE(bytes, nullptr);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(bytes[i], 0) << i;
  // A zero-byte request still yields a real, counted block, which is why the count rises by two.
  void* empty = table.MemoryAlloc(0);
  EXPECT_NE(empty, nullptr);
  EXPECT_EQ(LiveAllocationCount(), before + 2);
  table.MemoryFree(empty);
  table.MemoryFree(bytes);
  // Freeing null is accepted and leaves the count unchanged.
  table.MemoryFree(nullptr);
  EXPECT_EQ(LiveAllocationCount(), before);

  int notFromTheHost = 0;
  // A pointer not from MemoryAlloc is counted, not freed. The count is 1 because the Host
  // constructor resets it.
  table.MemoryFree(&notFromTheHost);
  EXPECT_EQ(ForeignFreeCount(), 1u);

  Controls().failAllocations = true;
  EXPECT_EQ(table.MemoryAlloc(16), nullptr);
  // A refused allocation adds nothing to the live count.
  EXPECT_EQ(LiveAllocationCount(), before);
}

TEST_F(ApplicationTable, LogWriteKeepsEveryFieldOfTheLine) {
  const HostApplicationTable& table = Table();
  HostLogger* logger = table.LoggerFind(DEFAULT_LOGGER);
  ASSERT_NE(logger, nullptr);
  // Only DEFAULT_LOGGER is known; any other name, and null, give null.
  EXPECT_EQ(table.LoggerFind("net.example.other"), nullptr);
  EXPECT_EQ(table.LoggerFind(nullptr), nullptr);

  HostString* text = table.StringCreate("first line");
  table.LogWrite(logger, LOG_OUTPUT_FLAGS, text, "source/main.cpp", 35, 1);
  table.StringFree(text);
  // A null text and a null file are recorded as empty strings, and the flags are kept as given.
  table.LogWrite(logger, 3, nullptr, nullptr, 7, 2);

  const std::vector<LogLine>& log = host->Records().moduleLog;
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].logger, DEFAULT_LOGGER);
  EXPECT_EQ(log[0].flags, LOG_OUTPUT_FLAGS);
  EXPECT_EQ(log[0].text, "first line");
  EXPECT_EQ(log[0].file, "source/main.cpp");
  EXPECT_EQ(log[0].line, 35);
  EXPECT_EQ(log[0].level, 1);
  EXPECT_EQ(log[1].text, "");
  EXPECT_EQ(log[1].file, "");
  EXPECT_EQ(log[1].flags, 3);
  // The one string created was freed at once, so none remain.
  EXPECT_EQ(LiveStringCount(), 0u);

  Controls().failStringCreation = true;
  EXPECT_EQ(table.StringCreate("lost"), nullptr);
}

TEST_F(ApplicationTable, NoticesAndChangesAreRecordedAlsoInTheActiveDocument) {
  const HostApplicationTable& table = Table();
  // The adopted document becomes the active one, so notices and changes are also recorded as its
  // events, in call order.
  Document& document = host->AdoptDocument(std::make_unique<Document>());
  table.NoticeShow("There is another shader already present.", NOTICE_KIND_WARNING);
  table.ChangeNotify(0);
  ASSERT_EQ(host->Records().notices.size(), 1u);
  EXPECT_EQ(host->Records().notices[0].text, "There is another shader already present.");
  EXPECT_EQ(host->Records().notices[0].kind, NOTICE_KIND_WARNING);
  EXPECT_EQ(host->Records().changeNotifications, std::vector<int32_t>{0});
  ASSERT_EQ(document.Events().size(), 2u);
  EXPECT_EQ(document.Events()[0].kind, SceneEvent::Kind::notice);
  EXPECT_EQ(document.Events()[1].kind, SceneEvent::Kind::change);
}

TEST_F(ApplicationTable, PluginRegisterRefusesWhatTheHostCannotUse) {
  const HostApplicationTable& table = Table();
  // The usable registration carries its size fields and an allocator; noAllocator copies it and
  // clears only Allocate.
  NodeRegistration usable{};
  usable.size = sizeof usable;
  usable.Allocate = AllocateNothing;
  usable.callbacks.size = sizeof usable.callbacks;
  NodeRegistration noAllocator = usable;
  noAllocator.Allocate = nullptr;

  struct Case {
    int32_t kind;
    int32_t id;
    const NodeRegistration* registration;
    bool accepted;
  };
  // Each row is refused for exactly one reason: null registration, no allocator, kind 2, or the id
  // NODE_TYPE_EDGE_GRADIENT_SHADER. The duplicate row must follow the first accepted 1070001,
  // since only then is that id taken.
  const std::vector<Case> cases = {
      {PLUGIN_KIND_SHADER, 1070001, nullptr, false},
      {PLUGIN_KIND_SHADER, 1070001, &noAllocator, false},
      {2, 1070001, &usable, false},
      {PLUGIN_KIND_SHADER, NODE_TYPE_EDGE_GRADIENT_SHADER, &usable, false},
      {PLUGIN_KIND_SHADER, 1070001, &usable, true},
      {PLUGIN_KIND_SHADER, 1070001, &usable, false},  // taken now
      {PLUGIN_KIND_SHADER, 1070002, &usable, true},
  };
  for (const Case& c : cases) {
    // A nonzero answer means accepted; the first argument is the same for every row.
    EXPECT_EQ(table.PluginRegister(2026200, c.kind, c.id, "Type", c.registration) != 0, c.accepted)
        << c.id;
  }
  const std::vector<RegistrationRecord>& records = host->Records().registrations;
  // Refused calls are recorded too, so records match the cases one to one, in order.
  ASSERT_EQ(records.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(records[i].id, cases[i].id);
    EXPECT_EQ(records[i].kind, cases[i].kind);
    EXPECT_EQ(records[i].accepted, cases[i].accepted) << i;
  }
}

// Every library table starts with an int32 size, which the loop reads through a cast pointer.
TEST_F(ApplicationTable, LibrariesByIdHonourTheControls) {
  const std::map<int32_t, size_t> fullSizes = {{LIBRARY_DESCRIPTION, sizeof(DescriptionLibrary)},
                                               {LIBRARY_LAYER_SHADER, sizeof(LayerShaderLibrary)},
                                               {LIBRARY_NOISE, sizeof(NoiseLibrary)},
                                               {LIBRARY_GRADIENT, sizeof(GradientLibrary)},
                                               {LIBRARY_SPLINE, sizeof(SplineLibrary)}};
  Controls().missingLibraries = {LIBRARY_GRADIENT};
  // A reported size of 16 replaces sizeof(SplineLibrary) in the copy handed out; the other
  // libraries report their full size.
  Controls().libraryTableSize = {{LIBRARY_SPLINE, 16}};
  const HostApplicationTable& table = Table();
  for (const auto& [id, fullSize] : fullSizes) {
    auto* size = static_cast<const int32_t*>(table.LibraryLookup(id));
    if (id == LIBRARY_GRADIENT) {
      EXPECT_EQ(size, nullptr);
      continue;
    }
    ASSERT_NE(size, nullptr) << id;
    EXPECT_EQ(*size, id == LIBRARY_SPLINE ? 16 : static_cast<int32_t>(fullSize)) << id;
  }
  // An unknown id falls through to null.
  EXPECT_EQ(table.LibraryLookup(12345), nullptr);
}

TEST_F(ApplicationTable, ATestsOwnLibraryTableIsHandedOutAsItIs) {
  NoiseLibrary own{};
  own.size = sizeof own;
  Controls().libraryOverrides = {{LIBRARY_NOISE, &own}, {LIBRARY_SPLINE, &own}};
  // LibraryLookup checks missingLibraries before libraryOverrides, so SPLINE is null even though
  // it is also replaced.
  Controls().missingLibraries = {LIBRARY_SPLINE};  // taken away wins over replaced
  const HostApplicationTable& table = Table();
  // The override pointer comes back unchanged, not as a copy.
  EXPECT_EQ(table.LibraryLookup(LIBRARY_NOISE), &own);
  EXPECT_EQ(table.LibraryLookup(LIBRARY_SPLINE), nullptr);
  EXPECT_NE(table.LibraryLookup(LIBRARY_GRADIENT), nullptr);
}

TEST_F(ApplicationTable, InterfacesByName) {
  // RenderDataRetain lives in an interface, not a library, yet missingEntries still reaches it.
  Controls().missingEntries = {"RenderDataRetain"};
  const HostApplicationTable& table = Table();
  auto* renderData = static_cast<const GradientRenderDataInterface*>(
      table.InterfaceLookup(GRADIENT_RENDER_DATA_INTERFACE));
  ASSERT_NE(renderData, nullptr);
  // InterfaceLookup asks HandOut for -1, so the copy reports its full size.
  EXPECT_EQ(renderData->size, static_cast<int32_t>(sizeof *renderData));
  EXPECT_NE(renderData->CalcGradientPixel, nullptr);
  EXPECT_EQ(renderData->RenderDataRetain, nullptr);
  EXPECT_EQ(table.InterfaceLookup("net.maxon.interface.other"), nullptr);
  EXPECT_EQ(table.InterfaceLookup(nullptr), nullptr);
}

TEST_F(ApplicationTable, HostEntriesAreTraced) {
  const HostApplicationTable& table = Table();
  // Tracing starts after the table is handed out, so only the calls below are captured.
  TraceStart();
  // Inner calls run first: MemoryAlloc is traced before MemoryFree.
  table.MemoryFree(table.MemoryAlloc(8));
  HostString* text = table.StringCreate("x");
  table.LogWrite(table.LoggerFind(DEFAULT_LOGGER), 0, text, "f", 1, 1);
  table.StringFree(text);
  table.NoticeShow("n", NOTICE_KIND_WARNING);
  table.ChangeNotify(0);
  // A refused registration with a null pointer is still traced.
  table.PluginRegister(1, 2, 3, "t", nullptr);
  // The missing folder gives null, and freeing that null is traced too.
  table.ResourceFree(table.ResourceLoad("/no/such/folder"));
  table.ResourceString(nullptr, 20000);
  table.LibraryLookup(LIBRARY_NOISE);
  table.InterfaceLookup(GRADIENT_RENDER_DATA_INTERFACE);
  // One name per call, in the order the calls ran; StringCreate precedes LoggerFind because the
  // string was created on the line above.
  EXPECT_EQ(Operations(TraceTake()),
            (std::vector<std::string>{"MemoryAlloc", "MemoryFree", "StringCreate", "LoggerFind",
                                      "LogWrite", "StringFree", "NoticeShow", "ChangeNotify",
                                      "PluginRegister", "ResourceLoad", "ResourceFree",
                                      "ResourceString", "LibraryLookup", "InterfaceLookup"}));
}

}  // namespace
}  // namespace standin
