// Output files appear whole or not at all. Each is written to a temporary file beside its
// place and moved into the place only when every output of the work is complete; a temporary
// is removed on every failure and, with RemoveTemporariesForExit on interrupt, when the
// process is stopped. "-" stands for the standard output, which is written as it goes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace standin {

enum class OutputKind {
  kBinary,  // an image: never to a terminal
  kText,
};

class OutputFile {
 public:
  // Throws std::runtime_error "cannot write 'PATH': reason" when the place is a folder or
  // another file that is not a regular one (a device, a pipe), when the temporary cannot be
  // made, or for "-" when a binary output would go to a terminal. A symbolic link is followed.
  explicit OutputFile(const std::filesystem::path& place, OutputKind kind = OutputKind::kBinary);
  ~OutputFile();  // removes the temporary unless it was moved into place
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::filesystem::path& Place() const { return shown_; }
  bool IsStandardOutput() const { return standardOutput_; }

  // Each throws as the constructor does, with the system's reason ("No space left on device").
  // A failure sticks: Finish throws it again, for writers that keep quiet about it.
  void Write(const void* bytes, size_t size);
  void Seek(uint64_t offset);
  uint64_t Position() const { return position_; }
  void Finish();  // flushes and closes: a full disk shows here at the latest

  [[noreturn]] void Fail(const std::string& reason) const;

 private:
  [[noreturn]] void FailWithSystemError(int error);

  friend void MoveIntoPlace(const std::vector<OutputFile*>& outputs);

  std::filesystem::path shown_;
  std::filesystem::path place_;
  std::filesystem::path temporary_;
  std::FILE* file_ = nullptr;
  std::string failure_;
  bool standardOutput_ = false;
  bool finished_ = false;
  bool moved_ = false;
  uint64_t position_ = 0;
};

// A temporary file beside an output's place, for data written once and read back once (such as
// heights that wait for their range); removed when it goes, and on interrupt.
class ScratchFile {
 public:
  // Throws as OutputFile does, naming the output.
  explicit ScratchFile(const std::filesystem::path& place);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  void Write(const void* bytes, size_t size);
  void Rewind();  // from writing to reading, from the start
  void Read(void* bytes, size_t size);

 private:
  [[noreturn]] void Fail(const std::string& reason) const;

  std::filesystem::path shown_;
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
};

// Whether the file's name ends in `extension` (".png", lowercase), in any case.
bool HasExtension(const std::filesystem::path& file, const std::string& extension);

// Moves every finished output into its place while interrupts wait. When one cannot be
// moved, the places already replaced get their former files back, and it throws.
void MoveIntoPlace(const std::vector<OutputFile*>& outputs);

// Removes every temporary and keeps any output from being moved into place from then on: for
// a process that is about to end.
void RemoveTemporariesForExit();

}  // namespace standin
