/*
 * Entry point and lifecycle of the module. The host calls c4d_main with an action code; it
 * forwards init, start, end and message actions to the functions here and answers queries and
 * unknown actions itself. InitModule checks the host's interface record and copies the module
 * location on the first init only, counting nested inits; EndModule undoes that only when the
 * count returns to zero. The load-resources message loads the res folder beside the module file at
 * most once. Start registers the shader description and plugin with those resources. All state
 * lives in moduleState, which EndModule resets so that a later init starts fresh.
 */
#include "source/main.h"

#include "host/application_operations.h"
#include "host/host_interface.h"
#include "host/library_operations.h"
#include "host/shader_base.h"
#include "source/flavour.h"
#include "source/module_location.h"
#include "source/verdanta.h"
#include "source/verdanta_ids.h"

extern "C" {
// The host reads this record by name: its size, the module id, the required API version and the
// flavour name, all fixed at build time.
const ModuleDeclaration g_maxon = {sizeof(ModuleDeclaration), "net.verdanta.planet",
                                   verdanta::kRequiredApiVersion, verdanta::kFlavourName};
CpuYieldDelegate g_CpuYieldDelegate = {sizeof(CpuYieldDelegate), nullptr, nullptr};
}

namespace verdanta {
namespace {

const char kMainSource[] = "source/main.cpp";
// These values are passed to LogWrite as the line argument of the log entry, and the tests expect
// exactly these numbers.
const int32_t kRegistrationFailedLine = 35;
const int32_t kResourcesFailedLine = 53;
const char kDescriptionName[] = "XVerdanta";

// The host calls c4d_main from one thread at a time.
struct ModuleState {
  int32_t nesting;  // init actions not yet matched by end actions
  char* location;
  HostResource* resources;
  bool resourcesTried;  // loading is attempted once; later requests get the same answer
};

ModuleState moduleState;
NodeRegistration registration;

bool LoadModuleResources() {
  // Only the first request calls ResourceLoad. A failure leaves resources null, so every later
  // request also returns false without trying again.
  if (!moduleState.resourcesTried) {
    moduleState.resourcesTried = true;
    // Without a stored location, for instance before a successful init, no folder is built and the
    // load fails.
    char* folder =
        moduleState.location != nullptr ? ResourceFolderBeside(moduleState.location) : nullptr;
    moduleState.resources = folder != nullptr ? host::ResourceLoad(folder) : nullptr;
    host::MemoryFree(folder);
  }
  return moduleState.resources != nullptr;
}

int32_t InitModule(const void* record, const char* location) {
  // Only the first init, at nesting 0, checks and stores anything. Later inits only count, even
  // with null arguments; for example init, init, end leaves nesting at 1 and frees nothing.
  if (moduleState.nesting++ > 0) return MODULE_RESULT_OK;
  const auto* hostRecord = static_cast<const HostInterfaceRecord*>(record);
  if (hostRecord == nullptr || hostRecord->apiVersion < kRequiredApiVersion ||
      location == nullptr) {
    // A refused init is no init: the next one is checked again.
    moduleState.nesting = 0;
    return MODULE_RESULT_REFUSED;
  }
  host::SetHostInterface(hostRecord->application);
  moduleState.location = CopyLocation(location);
  return MODULE_RESULT_OK;
}

int32_t EndModule() {
  // An end with no matching init is ignored, so nesting never goes below zero and the next init is
  // still checked.
  if (moduleState.nesting == 0) return MODULE_RESULT_OK;
  if (--moduleState.nesting > 0) return MODULE_RESULT_OK;
  ModuleEnd();
  host::ResourceFree(moduleState.resources);
  host::MemoryFree(moduleState.location);
  // The reset also clears resourcesTried, so resources can be loaded again after a later init.
  moduleState = ModuleState{};
  host::ClearHostInterface();
  return MODULE_RESULT_OK;
}

}  // namespace

bool RegisterVerdantaShader() {
  const char* name = host::ResourceString(moduleState.resources, VERDANTA_NAME_STRING);
  // When the host keeps no description, for instance before resources were loaded, registration
  // stops here and PluginRegister is never called.
  if (!host::DescriptionRegister(VERDANTA_PLUGIN_ID, kDescriptionName, moduleState.resources)) {
    return false;
  }
  host::FillNodeRegistration(&registration, AllocVerdantaShader, 0, 0);
  return host::PluginRegister(kRequiredApiVersion, PLUGIN_KIND_SHADER, VERDANTA_PLUGIN_ID, name,
                              &registration);
}

bool ModuleStart() {
  if (RegisterVerdantaShader()) return true;
  host::LogWrite("Failed to register the Verdanta shader.", kMainSource, kRegistrationFailedLine);
  return false;
}

bool ModuleMessage(int32_t id, void*) {
  // Message 0 is accepted without doing any work.
  if (id == 0) return true;
  if (id != MODULE_MESSAGE_LOAD_RESOURCES) return false;
  if (LoadModuleResources()) return true;
  host::LogWrite("Verdanta shader: failed to load resource file.", kMainSource,
                 kResourcesFailedLine);
  return false;
}

void ModuleEnd() {}

}  // namespace verdanta

int32_t c4d_main(int32_t action, void* p1, void* p2, void* p3) {
  switch (action) {
    case MODULE_ACTION_INIT:
      return verdanta::InitModule(p1, static_cast<const char*>(p3));
    case MODULE_ACTION_START:
      return verdanta::ModuleStart() ? MODULE_RESULT_OK : MODULE_RESULT_FAILED;
    case MODULE_ACTION_END:
      return verdanta::EndModule();
    case MODULE_ACTION_QUERY:
      return MODULE_RESULT_QUERY;
    case MODULE_ACTION_MESSAGE: {
      // The host carries the message id as an integer inside the pointer argument p1.
      const auto id = static_cast<int32_t>(reinterpret_cast<intptr_t>(p1));
      return verdanta::ModuleMessage(id, p2) ? MODULE_RESULT_OK : MODULE_RESULT_NOT_HANDLED;
    }
    default:
      return MODULE_RESULT_NOT_HANDLED;
  }
}
