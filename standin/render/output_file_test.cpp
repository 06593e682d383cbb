/*
 * Tests OutputFile, MoveIntoPlace and ScratchFile on real files in a temporary folder. They check
 * that a place changes only through MoveIntoPlace, that no temporary outlives its object, and that
 * a refused place throws with its path and a reason. They also check that a failed move restores
 * every place it had already replaced. The tests that need a pipe, a symbolic link or a file size
 * limit are built only where _WIN32 is not defined.
 */
#include "standin/render/output_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "standin/testing/temporary_folder.h"

#if !defined(_WIN32)
#include <sys/stat.h>

#include "standin/render/file_size_limit.h"
#endif

namespace standin {
namespace {

namespace fs = std::filesystem;

void Write(OutputFile& file, const std::string& text) {
  file.Write(text.data(), text.size());
}

// The message of the exception `call` throws, or "" when it throws none.
template <typename Call>
std::string FailureOf(Call call) {
  try {
    call();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

TEST(OutputFile, ThePlaceChangesOnlyWhenTheOutputIsMovedIntoIt) {
  const TemporaryFolder folder;
  const fs::path place = folder.Write("map.png", "old");
  {
    OutputFile file(place);
    Write(file, "new ");
    Write(file, "bytes");
    // 4 bytes of "new " plus 5 of "bytes" make 9.
    EXPECT_EQ(file.Position(), 9u);
    file.Finish();
    EXPECT_EQ(FileContents(place), "old");
    // Two names: the old map.png and its temporary, which has not yet been moved.
    EXPECT_EQ(folder.NamesIn().size(), 2u);  // the temporary beside it
    MoveIntoPlace({&file});
  }
  EXPECT_EQ(FileContents(place), "new bytes");
  EXPECT_EQ(folder.NamesIn().size(), 1u);
}

TEST(OutputFile, AnOutputNeverMovedLeavesNothing) {
  const TemporaryFolder folder;
  const fs::path place = folder.Write("map.png", "old");
  // Both an unfinished output and a finished one that is never moved leave the old file and no
  // temporary.
  for (bool finished : {false, true}) {
    OutputFile file(place);
    Write(file, "half");
    if (finished) file.Finish();
  }
  EXPECT_EQ(FileContents(place), "old");
  EXPECT_EQ(folder.NamesIn().size(), 1u);
  { OutputFile file(folder.Path() / "new.png"); }
  EXPECT_EQ(folder.NamesIn().size(), 1u);
}

TEST(OutputFile, SeekWritesOverWhatWasWritten) {
  const TemporaryFolder folder;
  OutputFile file(folder.Path() / "table.bin");
  Write(file, "header ????? rows");
  file.Seek(7);
  Write(file, "12345");
  file.Finish();
  MoveIntoPlace({&file});
  EXPECT_EQ(FileContents(folder.Path() / "table.bin"), "header 12345 rows");
}

TEST(OutputFile, RefusesPlacesThatAreNoRegularFile) {
  const TemporaryFolder folder;
  fs::create_directories(folder.Path() / "folder" / "inside");
  struct Case {
    fs::path place;
    std::string reason;
  };
  std::vector<Case> cases = {
      {folder.Path() / "folder", "it is a folder"},
      {folder.Path() / "missing" / "map.png", "No such file or directory"},
      {folder.Path() / "", "not a file name"},
  };
#if !defined(_WIN32)
  ASSERT_EQ(mkfifo((folder.Path() / "pipe").c_str(), 0600), 0);
  cases.push_back({folder.Path() / "pipe", "not a regular file"});
  cases.push_back({"/dev/null", "not a regular file"});
  cases.push_back({"/dev/full", "not a regular file"});
#endif
  const size_t before = folder.NamesIn().size();
  for (const Case& c : cases) {
    const std::string message = FailureOf([&] { OutputFile file(c.place); });
    EXPECT_EQ(message.rfind("cannot write '" + c.place.string() + "': ", 0), 0u) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
  // No refused place leaves a temporary behind, and the folder stays untouched.
  EXPECT_EQ(folder.NamesIn().size(), before);
  EXPECT_TRUE(fs::is_directory(folder.Path() / "folder" / "inside"));
}

#if !defined(_WIN32)

TEST(OutputFile, WritesThroughASymbolicLinkToTheFileItNames) {
  const TemporaryFolder folder;
  const fs::path target = folder.Write("real/map.png", "old");
  // The link and its target sit in different folders, so the temporary must be made beside the
  // target for the test to pass.
  fs::create_symlink(target, folder.Path() / "link.png");
  OutputFile file(folder.Path() / "link.png");
  Write(file, "new");
  file.Finish();
  MoveIntoPlace({&file});
  EXPECT_TRUE(fs::is_symlink(folder.Path() / "link.png"));
  EXPECT_EQ(FileContents(target), "new");
}

TEST(OutputFile, AWriteFailureNamesTheFileAndTheSystemsReasonAndSticks) {
  const TemporaryFolder folder;
  const fs::path place = folder.Write("map.png", "old");
  {
    OutputFile file(place);
    const std::string big(1 << 20, 'x');
    std::string message;
    {
      // With a 64 KiB limit, the 1 MiB write fails either in Write or, from buffered data, in
      // Finish; the lambda covers both.
      const FileSizeLimit limit(1 << 16);
      message = FailureOf([&] {
        Write(file, big);
        file.Finish();
      });
    }
    EXPECT_EQ(message, "cannot write '" + place.string() + "': File too large");
    // A writer that keeps quiet about the failure cannot finish the file either.
    EXPECT_EQ(FailureOf([&] { file.Finish(); }), message);
  }
  EXPECT_EQ(FileContents(place), "old");
  EXPECT_EQ(folder.NamesIn().size(), 1u);
}

#endif

TEST(MoveIntoPlace, AllOrNone) {
  const TemporaryFolder folder;
  const fs::path first = folder.Write("first.png", "old first");
  const fs::path second = folder.Path() / "second.png";
  {
    OutputFile a(first), b(second);
    Write(a, "new first");
    Write(b, "new second");
    a.Finish();
    b.Finish();
    // Something takes the second place before the move: the first keeps its old file.
    fs::create_directories(second / "inside");
    const std::string message = FailureOf([&] { MoveIntoPlace({&a, &b}); });
    EXPECT_EQ(message.rfind("cannot write '" + second.string() + "': ", 0), 0u) << message;
  }
  EXPECT_EQ(FileContents(first), "old first");
  EXPECT_TRUE(fs::is_directory(second / "inside"));
  // Only first.png and the folder remain: no temporary and no second name of the old first file.
  EXPECT_EQ(folder.NamesIn().size(), 2u);
}

TEST(ScratchFile, ReadsBackWhatWasWrittenAndGoesWithoutATrace) {
  const TemporaryFolder folder;
  {
    ScratchFile scratch(folder.Path() / "map.png");
    const float heights[] = {0.25f, -1.5f, 3.0f};
    scratch.Write(heights, sizeof heights);
    scratch.Rewind();
    float read[3] = {};
    scratch.Read(read, sizeof read);
    EXPECT_EQ(read[1], -1.5f);
    EXPECT_EQ(read[2], 3.0f);
    // The first Read consumed all 12 bytes, so a second read of 12 finds the end of the file.
    EXPECT_NE(FailureOf([&] { scratch.Read(read, sizeof read); }).find("cut short"),
              std::string::npos);
    // Only the scratch file exists; the place map.png is named but never created.
    EXPECT_EQ(folder.NamesIn().size(), 1u);
  }
  EXPECT_EQ(folder.NamesIn().size(), 0u);
}

}  // namespace
}  // namespace standin
