/*
 * Wraps a module loaded from a file or linked into the program and checks both the same way: the
 * declaration record must be present and at least as large as the host's, and the main entry point
 * must exist. A yield delegate, when present and large enough, is given a function that yields the
 * thread. Each error is a HostError naming the file.
 */
#include "standin/host/loaded_module.h"

#include <thread>

#include "standin/host/host_error.h"

namespace standin {

namespace {

ModuleIdentity ReadDeclaration(const ModuleDeclaration* declaration, const std::string& file) {
  if (!declaration) {
    throw HostError("module '" + file + "' has no declaration (" MODULE_DECLARATION_SYMBOL ")");
  }
  // The fields below are read from the whole record, so a record declaring fewer bytes than the
  // host's type is refused.
  if (declaration->size < static_cast<int32_t>(sizeof(ModuleDeclaration))) {
    throw HostError("module '" + file +
                    "' has a short declaration (" MODULE_DECLARATION_SYMBOL " size " +
                    std::to_string(declaration->size) + ")");
  }
  ModuleIdentity identity;
  identity.moduleId = declaration->moduleId ? declaration->moduleId : "";
  identity.apiVersion = declaration->apiVersion;
  identity.flavour = declaration->flavour ? declaration->flavour : "";
  return identity;
}

void YieldThread(void*) {
  std::this_thread::yield();
}

// The module exports the delegate empty; the host decides how its long work yields.
void SetYieldDelegate(CpuYieldDelegate* delegate) {
  // Fields are written only into a delegate at least as large as the host's type.
  if (!delegate || delegate->size < static_cast<int32_t>(sizeof(CpuYieldDelegate))) return;
  delegate->Yield = YieldThread;
  delegate->context = nullptr;
}

}  // namespace

LoadedModule::LoadedModule(const std::filesystem::path& file)
    : file(file), library(std::make_unique<SharedLibrary>(file)) {
  // library is built before this body runs; if TakeEntryPoints throws, that built member is
  // destroyed with the failed object.
  TakeEntryPoints(static_cast<const ModuleDeclaration*>(library->Symbol(MODULE_DECLARATION_SYMBOL)),
                  reinterpret_cast<ModuleMainFunction>(library->Symbol(MODULE_MAIN_SYMBOL)),
                  static_cast<CpuYieldDelegate*>(library->Symbol(MODULE_YIELD_SYMBOL)));
}

LoadedModule::LoadedModule(const LinkedModule& linked) : file(linked.file) {
  TakeEntryPoints(linked.declaration, linked.moduleMain, linked.yieldDelegate);
}

void LoadedModule::TakeEntryPoints(const ModuleDeclaration* declaration, ModuleMainFunction main,
                                   CpuYieldDelegate* yieldDelegate) {
  // The declaration is read before the entry point, so a module lacking both reports the missing
  // declaration.
  identity = ReadDeclaration(declaration, file.string());
  moduleMain = main;
  if (!moduleMain) {
    throw HostError("module '" + file.string() + "' has no entry point " MODULE_MAIN_SYMBOL);
  }
  SetYieldDelegate(yieldDelegate);
}

int32_t LoadedModule::CallAction(int32_t action, void* p1, void* p2, void* p3) const {
  return moduleMain(action, p1, p2, p3);
}

}  // namespace standin
