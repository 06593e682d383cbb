// A module file loaded into the host: its declaration read, its entry point found.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "host/host_abi.h"
#include "standin/host/shared_library.h"

namespace standin {

// What a module says about itself in its declaration record, before any action runs.
struct ModuleIdentity {
  std::string moduleId;
  int32_t apiVersion = 0;  // the host API version the module requires
  std::string flavour;
};

// A module linked into the program instead of loaded from a file, as the module's own tests
// run it: its entry point, its exported records, and the module file it stands for.
struct LinkedModule {
  std::filesystem::path file;
  ModuleMainFunction moduleMain = nullptr;
  const ModuleDeclaration* declaration = nullptr;
  CpuYieldDelegate* yieldDelegate = nullptr;
};

class LoadedModule {
 public:
  // Throws HostError when the file cannot be loaded or lacks its declaration or entry point.
  explicit LoadedModule(const std::filesystem::path& file);
  // The same checks of a linked module.
  explicit LoadedModule(const LinkedModule& linked);

  const std::filesystem::path& File() const { return file; }
  const ModuleIdentity& Identity() const { return identity; }

  // c4d_main, called as it is: no check of the action or the arguments.
  int32_t CallAction(int32_t action, void* p1, void* p2, void* p3) const;

  // Null for a linked module.
  void* Symbol(const char* name) const { return library ? library->Symbol(name) : nullptr; }

 private:
  void TakeEntryPoints(const ModuleDeclaration* declaration, ModuleMainFunction main,
                       CpuYieldDelegate* yieldDelegate);

  std::filesystem::path file;
  std::unique_ptr<SharedLibrary> library;
  ModuleIdentity identity;
  ModuleMainFunction moduleMain = nullptr;
};

}  // namespace standin
