#include "standin/testing/linked_verdanta.h"

#include "standin/testing/host_fixture.h"

// What the host looks the module up for by name, found here by the linker instead.
extern "C" {
extern const ModuleDeclaration g_maxon;
extern CpuYieldDelegate g_CpuYieldDelegate;
int32_t c4d_main(int32_t action, void* p1, void* p2, void* p3);
}

namespace standin {

LinkedModule LinkedVerdanta() {
  // The module finds res/ beside its own file.
  return LinkedModule{VerdantaResources().parent_path() / "Verdanta", c4d_main, &g_maxon,
                      &g_CpuYieldDelegate};
}

}  // namespace standin
