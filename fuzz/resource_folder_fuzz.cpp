// Any two texts as a module's res/ folder: the string table, then after the first NUL byte the
// description. The folder loads or is refused with an InputError; what loads is consistent:
// every label has its string, every range is ordered, every value type has a name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_host.h"
#include "standin/resources/input_error.h"
#include "standin/resources/resource_folder.h"
#include "standin/testing/temporary_folder.h"

namespace standin {
namespace {

void RequireConsistent(const ResourceFolder& resources) {
  for (const DescriptionResource& description : resources.Descriptions()) {
    for (const ParameterResource* parameter : description.Parameters()) {
      if (!resources.FindString(parameter->labelId)) FuzzFailure("a label has no string");
      if (parameter->min && parameter->max && *parameter->min > *parameter->max) {
        FuzzFailure("a range ends below its start");
      }
      if (!ValueTypeName(parameter->valueType)) FuzzFailure("a value type has no name");
    }
  }
}

}  // namespace
}  // namespace standin

// Writing the two files is most of the work: a folder in memory, where the system has one.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error)) setenv("TMPDIR", "/dev/shm", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace standin;
  static const TemporaryFolder folder;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = std::min(input.find('\0'), input.size());
  folder.Write("res/strings_en-US/strings.json", input.substr(0, split));
  folder.Write("res/description/XFuzz.json", input.substr(std::min(split + 1, input.size())));
  try {
    RequireConsistent(ResourceFolder::Load(folder.Path() / "res"));
  } catch (const InputError&) {
  }
  return 0;
}
