/*
 * Checks where the folder part of a path ends for forward, back and mixed separators. Also checks
 * that the resource folder path replaces the file name with res in host memory. Further checks
 * cover a null result when allocation fails and a live allocation count that returns to its
 * starting value.
 */
#include "source/module_location.h"

#include <gtest/gtest.h>

#include <string>

#include "host/application_operations.h"
#include "standin/controls/controls.h"
#include "standin/host/host.h"
#include "standin/host/host_memory.h"
#include "standin/testing/host_fixture.h"
#include "standin/testing/linked_verdanta.h"

namespace verdanta {
namespace {

TEST(FolderPartLength, EndsAfterTheLastSeparatorOfEitherKind) {
  struct Case {
    const char* path;
    size_t expected;
  } cases[] = {{"/plugins/Verdanta/Verdanta.so", 18},
               {"C:\\plugins\\Verdanta\\Verdanta.xdl64", 20},
               {"C:\\plugins/Verdanta\\V.xdl64", 20},
               {"Verdanta.so", 0},
               {"", 0},
               {"/", 1}};
  // For example, in "/plugins/Verdanta/Verdanta.so" the last slash is at index 17, so the folder
  // part is 18 characters long.
  for (const Case& c : cases) EXPECT_EQ(c.expected, FolderPartLength(c.path)) << c.path;
}

using ModuleFolder = standin::HostFixture;

TEST_F(ModuleFolder, ResourcesLieBesideTheModuleFileInHostMemory) {
  standin::Host hostApplication;
  hostApplication.Open(standin::LinkedVerdanta());
  // The module is initialised first, because InitModule is what hands it this host's application
  // interface for its memory calls.
  ASSERT_EQ(MODULE_RESULT_OK, hostApplication.Init());
  const size_t allocations = standin::LiveAllocationCount();
  struct Case {
    const char* moduleFile;
    const char* expected;
  } cases[] = {{"/plugins/Verdanta/Verdanta.so", "/plugins/Verdanta/res"},
               {"D:\\p\\Verdanta.xdl64", "D:\\p\\res"},
               {"Verdanta.so", "res"}};
  for (const Case& c : cases) {
    char* folder = ResourceFolderBeside(c.moduleFile);
    ASSERT_NE(nullptr, folder);
    EXPECT_EQ(std::string(c.expected), folder);
    host::MemoryFree(folder);
  }
  // Each result was freed, so the live allocation count is back where it started.
  EXPECT_EQ(allocations, standin::LiveAllocationCount());
  // With every allocation failing, both builders return null instead of a text.
  standin::Controls().failAllocations = true;
  EXPECT_EQ(nullptr, ResourceFolderBeside("/a/b.so"));
  EXPECT_EQ(nullptr, CopyLocation("/a/b.so"));
}

}  // namespace
}  // namespace verdanta
