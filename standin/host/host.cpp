/*
 * Runs one module at a time for tests. The constructor claims a process-wide flag and resets the
 * shared records; Open loads the module file and hands out a copy of the application table with
 * the controls applied; Load adds StartModule's init, resource message and start. CallAction
 * counts successful inits so Unload can send one end per init before clearing types, descriptions,
 * the module and the handed-out tables. Failures surface as HostError with a one-line reason,
 * built partly from the module's last log line and the host's lines.
 */
#include "standin/host/host.h"

#include <atomic>

#include "standin/controls/controls.h"
#include "standin/host/application_table.h"
#include "standin/host/host_error.h"
#include "standin/host/host_memory.h"
#include "standin/host/plugin_scan.h"
#include "standin/host/table_controls.h"
#include "standin/platform/platform_io.h"
#include "standin/scene/descriptions.h"
#include "standin/scene/plugin_types.h"

namespace standin {

namespace {

// Set and cleared by Host itself; exchange makes the check and the claim one step.
std::atomic<bool> hostExists{false};

// A misspelt name would otherwise null nothing; it is checked before opening, so the test fails at
// once.
void CheckMissingEntryNames() {
  for (const std::string& name : Controls().missingEntries) {
    if (!IsKnownEntryName(name)) throw HostError("no host entry is named '" + name + "'");
  }
}

// The module's last log line and the host's own lines say best why a module failed: the host's
// first is the cause, the later ones what followed from it.
std::string LastLogLines() {
  // Example: module's last line "X", host lines "a" and "b" gives ": X; host: a; b".
  const HostRecords& records = standin::Records();
  std::string text;
  if (!records.moduleLog.empty()) text += ": " + records.moduleLog.back().text;
  for (size_t i = 0; i < records.hostLog.size(); ++i) {
    text += (i == 0 ? "; host: " : "; ") + records.hostLog[i];
  }
  return text;
}

}  // namespace

Host::Host() {
  // exchange returns the old value, so a second Host throws while the first still holds the flag.
  if (hostExists.exchange(true)) throw HostError("a host is already running in this process");
  ResetRecords();
  ResetForeignFreeCount();
}

Host::~Host() {
  Unload();
  hostExists.store(false);
}

void Host::Open(const std::filesystem::path& pluginFolder) {
  if (module) throw HostError("a module is already loaded");
  CheckMissingEntryNames();
  Open(std::make_unique<LoadedModule>(FindModuleFile(pluginFolder)));
}

void Host::Open(const LinkedModule& linked) {
  if (module) throw HostError("a module is already loaded");
  CheckMissingEntryNames();
  Open(std::make_unique<LoadedModule>(linked));
}

void Host::Open(std::unique_ptr<LoadedModule> opened) {
  module = std::move(opened);
  // Kept as a member because init's third argument points into this string.
  modulePath = Utf8FromPath(module->File());
  // Controls are read only here, so later changes do not reach this table; applicationTableSize -1
  // keeps the full size.
  applicationTable = HandOut(FullApplicationTable(), Controls().applicationTableSize);
  interfaceRecord = {Controls().apiVersion, static_cast<int32_t>(sizeof(HostInterfaceRecord)),
                     applicationTable};
}

void Host::Load(const std::filesystem::path& pluginFolder) {
  Open(pluginFolder);
  StartModule();
}

void Host::Load(const LinkedModule& linked) {
  Open(linked);
  StartModule();
}

// Init, message 1 (load resources) and start, in the host's order.
void Host::StartModule() {
  int32_t initResult = Init();
  if (initResult != MODULE_RESULT_OK) {
    std::string reason = "module '" + modulePath + "' refused to start: init answered " +
                         std::to_string(initResult) + " (it requires host API version " +
                         std::to_string(module->Identity().apiVersion) + ", the host offers " +
                         std::to_string(interfaceRecord.apiVersion) + ")";
    // A module that refused init is unloaded before the error is raised; a failed start, below, is
    // not.
    Unload();
    throw HostError(reason);
  }
  // The answer is kept whatever it is; start runs regardless.
  resourceMessageResult =
      CallAction(MODULE_ACTION_MESSAGE, reinterpret_cast<void*>(MODULE_MESSAGE_LOAD_RESOURCES));
  int32_t startResult = CallAction(MODULE_ACTION_START);
  if (startResult == MODULE_RESULT_OK) return;
  // The module stays loaded without a type, as a host leaves it, so its log can be shown.
  throw HostError("module '" + modulePath + "' failed to register (start answered " +
                  std::to_string(startResult) + ")" + LastLogLines());
}

int32_t Host::Init() {
  return CallAction(MODULE_ACTION_INIT, &interfaceRecord, nullptr, modulePath.data());
}

int32_t Host::CallAction(int32_t action, void* p1, void* p2, void* p3) {
  int32_t result = Module().CallAction(action, p1, p2, p3);
  // Only successful inits count, and end never takes the count below zero, so extra end calls are
  // harmless.
  if (action == MODULE_ACTION_INIT && result == MODULE_RESULT_OK) ++openInits;
  if (action == MODULE_ACTION_END && openInits > 0) --openInits;
  return result;
}

Document& Host::AdoptDocument(std::unique_ptr<Document> document) {
  documents.push_back(std::move(document));
  SetActiveDocument(documents.back().get());
  return *documents.back();
}

void Host::Unload() {
  // Documents go first because their nodes call into the module.
  SetActiveDocument(nullptr);
  documents.clear();
  if (!module) return;
  while (openInits > 0) CallAction(MODULE_ACTION_END);
  ClearPluginTypes();
  ClearDescriptions();
  module.reset();
  applicationTable = nullptr;
  interfaceRecord = {};
  // The handed-out copies are released last, after the module that could still use them is gone.
  ReleaseHandedOutTables();
}

const LoadedModule& Host::Module() const {
  if (!module) throw HostError("no module is loaded");
  return *module;
}

const HostRecords& Host::Records() const {
  return standin::Records();
}

}  // namespace standin
