/*
 * Makes a uniquely named folder under the system temporary folder on construction and deletes it
 * with its contents on destruction; Write and NamesIn work inside it, and FileContents reads a
 * file's bytes.
 */
#include "standin/testing/temporary_folder.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "standin/platform/platform_io.h"

namespace standin {

namespace fs = std::filesystem;

std::string FileContents(const fs::path& file) {
  // Binary mode keeps the bytes as stored, with no line-end translation.
  std::ifstream stream(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), {});
}

// mkdtemp is POSIX only: a random name that create_directory claims works on Windows too.
TemporaryFolder::TemporaryFolder() {
  std::random_device random;
  for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
    fs::path candidate = fs::temp_directory_path() / ("verdanta-test-" + std::to_string(random()));
    // create_directory answers false when the name exists, so another random name is tried, up to
    // 100 times.
    if (fs::create_directory(candidate)) path = candidate;
  }
  if (path.empty()) throw std::runtime_error("cannot make a temporary folder");
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // The error_code form keeps removal failures from throwing out of the destructor.
  RemoveAll(path, ignored);
}

fs::path TemporaryFolder::Write(const fs::path& relative, const std::string& text) const {
  fs::path file = (path / relative).make_preferred();
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

std::set<std::string> TemporaryFolder::NamesIn(const fs::path& relative) const {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(path / relative)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

}  // namespace standin
