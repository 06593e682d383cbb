/*
 * Writes each output to a temporary file beside its place, and renames the temporary over the
 * place only when MoveIntoPlace receives every finished output. A process-wide registry, guarded
 * by one mutex, lists each temporary, and each second name of a replaced file, that exists now.
 * CreateTemporary adds an entry before the file exists; a removal or a move takes it out.
 * MoveIntoPlace and RemoveTemporariesForExit take the same lock, so an exit's clean-up runs either
 * before all of the renames or after all of them. ScratchFile uses the same temporaries but is
 * never moved: it is removed when it goes.
 */
#include "standin/render/output_file.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <system_error>

#include "standin/platform/platform_io.h"

namespace standin {

namespace fs = std::filesystem;

namespace {

// The temporaries that exist now, so that an interrupt can remove them. Moving outputs into
// place holds the lock, so an interrupt finds them all moved or none.
std::mutex& RegistryLock() {
  // A function-local static is made on first use, so the interrupt's clean-up finds the lock ready
  // whichever thread calls first.
  static std::mutex lock;
  return lock;
}

// Every change to this set is made with RegistryLock held, by the function itself or by its
// caller.
std::set<fs::path>& Temporaries() {
  static std::set<fs::path> temporaries;
  return temporaries;
}

void Register(const fs::path& temporary) {
  std::lock_guard<std::mutex> lock(RegistryLock());
  Temporaries().insert(temporary);
}

// The caller holds RegistryLock. A file that is already gone is no error: the path is forgotten
// either way.
void RemoveAndForget(const fs::path& temporary) {
  std::error_code ignored;
  fs::remove(temporary, ignored);
  Temporaries().erase(temporary);
}

[[noreturn]] void FailAt(const fs::path& shown, const std::string& reason) {
  throw std::runtime_error("cannot write '" + shown.string() + "': " + reason);
}

// Where the file goes: a link is followed; only a regular file may be replaced.
fs::path ResolvePlace(const fs::path& shown) {
  // A path that ends in a separator, such as "folder/", has no file name.
  if (shown.filename().empty()) FailAt(shown, "not a file name");
  std::error_code error;
  // status follows a symbolic link. A place that does not exist yet, even one in a missing folder,
  // is returned unchanged; the missing folder shows when the temporary cannot be made.
  const fs::file_status status = fs::status(shown, error);
  if (!fs::exists(status)) return shown;
  if (fs::is_directory(status)) FailAt(shown, "it is a folder");
  if (!fs::is_regular_file(status)) {
    FailAt(shown, "not a regular file (a device or a pipe); name a file instead");
  }
  // With the link resolved, the rename replaces the file the link names and leaves the link itself
  // in place. If resolving fails, the given path is used.
  const fs::path resolved = fs::canonical(shown, error);
  return error ? shown : resolved;
}

// Beside the place, so that the move stays on one file system and is atomic.
fs::path NameBeside(const fs::path& place, const char* kind) {
  static std::random_device random;
  // Two draws of the random device are combined into 64 bits and printed as 16 hex digits. For
  // "out/map.png" and ".tmp-", the name is "out/.map.png.tmp-" followed by those digits.
  const uint64_t number = (static_cast<uint64_t>(random()) << 32) ^ random();
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(number));
  return place.parent_path() / PathFromUtf8("." + Utf8FromPath(place.filename()) + kind + suffix);
}

// A new file beside the place, known to the registry before it exists.
std::FILE* CreateTemporary(const fs::path& place, const fs::path& shown, fs::path& temporary) {
  // The loop tries up to 100 names. Only a name that is already taken (EEXIST) leads to another
  // try; any other error fails at once with the system's reason, such as "No such file or
  // directory".
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = NameBeside(place, ".tmp-");
    // The path is registered first, so an interrupt that comes just after the file is created
    // still finds and removes it.
    Register(temporary);
    std::FILE* file = CreateNewFile(temporary);
    // errno is read at once, before taking the lock below can change it.
    const int error = errno;
    if (file) return file;
    {
      std::lock_guard<std::mutex> lock(RegistryLock());
      Temporaries().erase(temporary);
    }
    // With the name cleared, no later code removes a file that this call never made.
    temporary.clear();
    if (error != EEXIST) FailAt(shown, std::strerror(error));
  }
  FailAt(shown, "cannot make a temporary file beside it");
}

void RemoveTemporary(const fs::path& temporary) {
  std::lock_guard<std::mutex> lock(RegistryLock());
  RemoveAndForget(temporary);
}

}  // namespace

OutputFile::OutputFile(const fs::path& place, OutputKind kind) : shown_(place) {
  // The standard output has no temporary and no place: its bytes go out as they are written, and
  // MoveIntoPlace skips it.
  if (place == "-") {
    standardOutput_ = true;
    if (kind == OutputKind::kBinary && IsTerminal(stdout)) {
      Fail("it is a terminal; redirect it to a file or a pipe");
    }
    UseBinaryMode(stdout);
    file_ = stdout;
    return;
  }
  place_ = ResolvePlace(place);
  file_ = CreateTemporary(place_, shown_, temporary_);
}

OutputFile::~OutputFile() {
  // The standard output is never closed here. After Finish, file_ is null and nothing is closed
  // twice.
  if (file_ && !standardOutput_) std::fclose(file_);
  // Once the temporary is moved, its name no longer exists, so nothing is removed.
  if (!temporary_.empty() && !moved_) RemoveTemporary(temporary_);
}

void OutputFile::Write(const void* bytes, size_t size) {
  // A recorded failure is thrown again on every later call.
  if (!failure_.empty()) Fail(failure_);
  if (!file_ || finished_) Fail("written after it was finished");
  if (std::fwrite(bytes, 1, size, file_) != size) FailWithSystemError(errno);
  position_ += size;
}

void OutputFile::Seek(uint64_t offset) {
  if (!failure_.empty()) Fail(failure_);
  if (standardOutput_) Fail("it cannot go back; name a file instead");
  if (!file_ || finished_) Fail("written after it was finished");
  if (!SeekTo(file_, offset)) FailWithSystemError(errno);
  // Later writes go on from offset and write over the bytes that are there.
  position_ = offset;
}

void OutputFile::Finish() {
  if (finished_) return;
  // A null file_ without finished_ means an earlier Finish already closed the file and threw: that
  // failure is thrown again, or "finished twice" when there was none.
  if (!file_) Fail(failure_.empty() ? "finished twice" : failure_);
  const bool flushed = std::fflush(file_) == 0 && !std::ferror(file_);
  // Each errno is saved right after its own call, since the next call may change it. file_ is
  // cleared before any throw, so the destructor does not close the file again.
  const int flushError = errno;
  const bool closed = standardOutput_ || std::fclose(file_) == 0;
  const int closeError = errno;
  file_ = nullptr;
  // A failure from an earlier Write or Seek comes before any flush or close error. finished_ stays
  // false on every throw, so MoveIntoPlace refuses the output.
  if (!failure_.empty()) Fail(failure_);
  if (!flushed) FailWithSystemError(flushError);
  if (!closed) FailWithSystemError(closeError);
  finished_ = true;
}

void OutputFile::FailWithSystemError(int error) {
  failure_ = std::strerror(error);
  Fail(failure_);
}

void OutputFile::Fail(const std::string& reason) const {
  if (standardOutput_) throw std::runtime_error("cannot write to the standard output: " + reason);
  FailAt(shown_, reason);
}

ScratchFile::ScratchFile(const fs::path& place) : shown_(place) {
  file_ = CreateTemporary(ResolvePlace(place), shown_, path_);
}

ScratchFile::~ScratchFile() {
  // file_ is never null here, because the constructor throws when no temporary can be made.
  std::fclose(file_);
  RemoveTemporary(path_);
}

void ScratchFile::Write(const void* bytes, size_t size) {
  if (std::fwrite(bytes, 1, size, file_) != size) Fail(std::strerror(errno));
}

void ScratchFile::Rewind() {
  // Buffered writes are flushed before going back, so the reads that follow see them.
  if (std::fflush(file_) != 0 || !SeekTo(file_, 0)) Fail(std::strerror(errno));
}

void ScratchFile::Read(void* bytes, size_t size) {
  if (std::fread(bytes, 1, size, file_) != size) {
    // A short read with no stream error means the end of the file: more is read back than was
    // written.
    Fail(std::ferror(file_) ? std::strerror(errno) : "its scratch file was cut short");
  }
}

void ScratchFile::Fail(const std::string& reason) const {
  FailAt(shown_, reason);
}

namespace {

struct Move {
  fs::path temporary;
  fs::path place;
  fs::path former;  // a second name of the file it replaces, while the moves go on
};

// Keeps the file at the place under a second name, where the file system allows it.
void KeepFormer(Move& move) {
  std::error_code error;
  // When no file is at the place, there is nothing to keep, and PutBack removes the new file
  // instead.
  if (!fs::exists(move.place, error)) return;
  move.former = NameBeside(move.place, ".old-");
  Temporaries().insert(move.former);
  // The hard link shares the old file's data, so after the rename over the place the old file is
  // still reachable under former.
  fs::create_hard_link(move.place, move.former, error);
  if (error) {
    RemoveAndForget(move.former);
    move.former.clear();
  }
}

void PutBack(const Move& move) {
  std::error_code ignored;
  if (move.former.empty()) {
    fs::remove(move.place, ignored);
  } else {
    // Renaming the second name back over the place restores the file that was replaced.
    fs::rename(move.former, move.place, ignored);
  }
}

}  // namespace

void MoveIntoPlace(const std::vector<OutputFile*>& outputs) {
  std::lock_guard<std::mutex> lock(RegistryLock());
  std::vector<OutputFile*> files;
  std::vector<Move> moves;
  for (OutputFile* output : outputs) {
    // Every output is checked before any rename, so an unfinished one leaves every place
    // unchanged.
    if (!output->finished_) output->Fail("moved into place before it was finished");
    if (output->standardOutput_) continue;
    files.push_back(output);
    moves.push_back({output->temporary_, output->place_, {}});
  }
  // All second names are made before the first rename, so each place already replaced can be
  // restored.
  for (Move& move : moves) KeepFormer(move);
  std::error_code error;
  size_t moved = 0;
  // The loop stops at the first failed rename, and moved then indexes the output that failed. With
  // outputs a and b, if a is renamed and b fails, moved is 1: a is put back and files[1], which is
  // b, throws.
  while (moved < moves.size() && !error) {
    fs::rename(moves[moved].temporary, moves[moved].place, error);
    if (!error) ++moved;
  }
  if (error) {
    for (size_t i = 0; i < moved; ++i) PutBack(moves[i]);
  }
  // After PutBack has renamed a second name back, removing it finds nothing. After success, this
  // drops the last name of each replaced file.
  for (const Move& move : moves) {
    if (!move.former.empty()) RemoveAndForget(move.former);
  }
  // moved_ stays false for every output, so each destructor removes whatever temporary is still
  // there.
  if (error) files[moved]->Fail(error.message());
  for (OutputFile* file : files) {
    file->moved_ = true;
    Temporaries().erase(file->temporary_);
  }
}

void RemoveTemporariesForExit() {
  // The lock is never released, so a MoveIntoPlace that comes later blocks and moves nothing.
  RegistryLock().lock();  // held until the process ends
  for (const fs::path& temporary : Temporaries()) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
  }
}

bool HasExtension(const fs::path& file, const std::string& extension) {
  // For "MAP.PNG" and ".png", the lowered extension matches. A name without an extension gives "",
  // which matches no extension that starts with a dot.
  std::string own = file.extension().string();
  for (char& c : own) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return own == extension;
}

}  // namespace standin
