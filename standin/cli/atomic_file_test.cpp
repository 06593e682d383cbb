/*
 * Checks that WriteFileAtomically writes binary bytes exactly, that a shorter text replaces a
 * longer file whole, and that no extra name is left in the folder. On failure it must throw
 * "cannot write" and leave the folder as it was.
 */
#include "standin/cli/atomic_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "standin/testing/temporary_folder.h"

namespace standin {
namespace {

namespace fs = std::filesystem;

TEST(WriteFileAtomically, WritesOrReplacesTheWholeFileAndLeavesNoTemporary) {
  TemporaryFolder folder;
  fs::path file = folder.Path() / "image.png";
  // The explicit length keeps the embedded NUL and the bytes after it.
  std::string bytes("\x89PNG\r\n\x1a\n\0binary", 15);
  WriteFileAtomically(file, bytes);
  EXPECT_EQ(FileContents(file), bytes);
  WriteFileAtomically(file, "short");
  EXPECT_EQ(FileContents(file), "short");
  EXPECT_EQ(folder.NamesIn().size(), 1u);
}

TEST(WriteFileAtomically, AFailureLeavesTheDestinationAsItWas) {
  TemporaryFolder folder;
  fs::path folderInTheWay = folder.Path() / "taken";
  fs::create_directories(folderInTheWay / "inside");
  // Both a path that is an existing folder and a path under a missing folder must fail.
  for (const fs::path& path : {folderInTheWay, folder.Path() / "missing" / "file.json"}) {
    try {
      WriteFileAtomically(path, "data");
      ADD_FAILURE() << "wrote " << path;
    } catch (const std::runtime_error& error) {
      std::string message = error.what();
      EXPECT_EQ(message.rfind("cannot write '" + path.string() + "': ", 0), 0u) << message;
    }
  }
  EXPECT_TRUE(fs::is_directory(folderInTheWay / "inside"));
  EXPECT_EQ(folder.NamesIn().size(), 1u);
}

}  // namespace
}  // namespace standin
