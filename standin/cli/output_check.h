// Long work first makes sure that its results can be written where the user asked, so that a
// bad path fails at once rather than after the work, and that no result would replace a file
// the work reads.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace standin {

// A file or folder that a command reads, and how to name it in a message ("the scene"). No
// output may lie in a folder; a file named for an input that is a folder is refused by its reader.
struct InputFile {
  std::filesystem::path path;
  std::string role;
  bool folder = false;
};

// Throws std::runtime_error "cannot write 'PATH': reason" when an output names a folder or a
// file that is not a regular one, when its folder does not exist or may not be written, when
// it is one of the inputs (by any name) or lies in an input folder, or when two outputs are
// the same file. "-" stands for the standard output, when `standardOutput` allows it. The
// final write can still fail; the writers leave nothing half-written then.
void CheckOutputs(const std::vector<std::filesystem::path>& outputs,
                  const std::vector<InputFile>& inputs, bool standardOutput = false);

}  // namespace standin
