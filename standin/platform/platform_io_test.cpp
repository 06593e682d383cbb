// Files under names beyond ASCII and under paths beyond Windows' 260 characters.
#include "standin/platform/platform_io.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "standin/testing/temporary_folder.h"

namespace standin {
namespace {

namespace fs = std::filesystem;

// Latin letters with diacritics, CJK, an emoji outside the Basic Multilingual Plane (a surrogate
// pair in UTF-16), and plain ASCII for comparison.
const char* const kNames[] = {"Jürgen Ärger", "日本 語", "🌍 planet", "plain.txt"};

const char kDeepName[] = "Jürgen Ärger 日本 🌍 a folder";

// Folders named kDeepName in each other, until the path is longer than the 260 characters
// Windows allows by default.
fs::path DeepFolder(const fs::path& base) {
  fs::path folder = base;
  while (folder.native().size() < 300) folder /= PathFromUtf8(kDeepName);
  return folder;
}

std::string Contents(const fs::path& file) {
  // The fclose deleter closes the stream on every return; a null stream is skipped and gives the
  // marker text.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(OpenFile(file, "rb"), std::fclose);
  if (!stream) return "(cannot open)";
  // Reads at most 64 bytes, enough for every name here, then trims to the count actually read.
  std::string text(64, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), stream.get()));
  return text;
}

void Create(const fs::path& file, const std::string& text) {
  std::FILE* stream = CreateNewFile(file);
  // An ASSERT in a void helper ends only Create, not the calling test.
  ASSERT_NE(stream, nullptr) << Utf8FromPath(file);
  std::fputs(text.c_str(), stream);
  std::fclose(stream);
}

std::set<std::string> NamesIn(const fs::path& folder) {
  std::error_code error;
  std::set<std::string> names;
  for (const fs::path& entry : FolderEntries(folder, error)) {
    names.insert(Utf8FromPath(entry.filename()));
  }
  // Records a listing error as a failure but still returns the names read so far.
  EXPECT_FALSE(error) << error.message();
  return names;
}

TEST(PlatformFiles, NamesBeyondAsciiAreWrittenListedAndReadAsGiven) {
  TemporaryFolder folder;
  std::set<std::string> expected;
  for (const char* name : kNames) {
    EXPECT_EQ(Utf8FromPath(PathFromUtf8(name)), name);
    // Each file holds its own name, so a file read under the wrong name shows as a mismatch.
    Create(folder.Path() / PathFromUtf8(name), name);
    EXPECT_EQ(Contents(folder.Path() / PathFromUtf8(name)), name);
    expected.insert(name);
  }
  EXPECT_EQ(NamesIn(folder.Path()), expected);
}

TEST(PlatformFiles, PathsBeyond260CharactersAreWrittenListedReadAndRemoved) {
  TemporaryFolder folder;
  const fs::path deep = DeepFolder(folder.Path());
  ASSERT_TRUE(fs::create_directories(deep));
  Create(deep / PathFromUtf8("日本.txt"), "deep");
  EXPECT_EQ(NamesIn(deep), std::set<std::string>{"日本.txt"});
  EXPECT_EQ(Contents(deep / PathFromUtf8("日本.txt")), "deep");

  // The outermost kDeepName folder; removing it must take the whole chain and the file at its
  // bottom.
  const fs::path top = folder.Path() / PathFromUtf8(kDeepName);
  std::error_code error;
  RemoveAll(top, error);
  EXPECT_FALSE(error) << error.message();
  EXPECT_FALSE(fs::exists(top));
}

TEST(PlatformFiles, ANewFileRefusesATakenName) {
  TemporaryFolder folder;
  const fs::path file = folder.Write("taken.txt", "before");
  // Cleared first so the check sees the errno CreateNewFile itself left.
  errno = 0;
  EXPECT_EQ(CreateNewFile(file), nullptr);
  EXPECT_EQ(errno, EEXIST);
  // The exclusive create fails before touching the file, so its old contents remain.
  EXPECT_EQ(Contents(file), "before");
}

TEST(PlatformFiles, AFolderThatCannotBeReadListsNothingAndSaysWhy) {
  TemporaryFolder folder;
  // A missing path and a plain file both have to yield no entries and a set error.
  for (const fs::path& missing : {folder.Path() / "absent", folder.Write("file.txt", "text")}) {
    std::error_code error;
    EXPECT_TRUE(FolderEntries(missing, error).empty());
    EXPECT_TRUE(error) << Utf8FromPath(missing);
  }
}

}  // namespace
}  // namespace standin
