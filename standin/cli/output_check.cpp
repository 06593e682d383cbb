/*
 * Checks, before long work starts, that each output path can be written and collides with no input
 * or other output. CheckOutputs walks the outputs in order: "-" passes only when standard output
 * is allowed; any other path must pass CheckWritable and is then compared with every input and
 * every earlier output. Files are compared by filesystem equivalence when that succeeds, else by
 * their normalized absolute places, so two spellings of one file match. Each refusal throws
 * std::runtime_error naming the output.
 */
#include "standin/cli/output_check.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace standin {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const fs::path& file, const std::string& reason) {
  throw std::runtime_error("cannot write '" + file.string() + "': " + reason);
}

void CheckWritable(const fs::path& file, bool standardOutput) {
  // A path ending in a separator has an empty filename.
  if (file.filename().empty()) Fail(file, "not a file name");
  std::error_code error;
  // The error is not checked: a missing file yields a not-found status, which passes both tests
  // below, so new files are allowed.
  const fs::file_status status = fs::status(file, error);
  if (fs::is_directory(status)) Fail(file, "it is a folder");
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    Fail(file, std::string("not a regular file (a device or a pipe); name a file") +
                   (standardOutput ? ", or - for the standard output" : ""));
  }
  // A bare file name lives in the current folder.
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  if (!fs::is_directory(folder, error)) {
    // The message is ENOTDIR's text when the parent exists but is no folder, else ENOENT's.
    Fail(file, std::strerror(fs::exists(folder, error) ? ENOTDIR : ENOENT));
  }
#if !defined(_WIN32)
  // Windows folders carry no write permission to ask for: there the write reports a refusal.
  if (access(folder.c_str(), W_OK | X_OK) != 0) Fail(file, std::strerror(errno));
#endif
}

// Where a file is, whether it exists or not, so that two names of one place compare equal.
fs::path Place(const fs::path& file) {
  std::error_code error;
  // weakly_canonical resolves links in the existing front of the path and normalizes the rest
  // lexically; on any error the lexical form alone is used.
  const fs::path place = fs::weakly_canonical(fs::absolute(file, error), error);
  return error ? fs::absolute(file).lexically_normal() : place;
}

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  const bool same = fs::equivalent(a, b, error);
  // equivalent reports an error when either file does not exist, and then the places are compared
  // instead.
  return error ? Place(a) == Place(b) : same;
}

bool Inside(const fs::path& file, const fs::path& folder) {
  const fs::path relative = Place(file).lexically_relative(Place(folder));
  // For folder /a/b, file /a/b/c gives "c" and is inside, /a/x gives "../x" and is not; the folder
  // itself gives "." and counts as inside.
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

void CheckOutputs(const std::vector<fs::path>& outputs, const std::vector<InputFile>& inputs,
                  bool standardOutput) {
  for (size_t i = 0; i < outputs.size(); ++i) {
    const fs::path& output = outputs[i];
    if (output == "-") {
      if (!standardOutput) Fail(output, "this command writes files; name one");
      continue;
    }
    CheckWritable(output, standardOutput);
    for (const InputFile& input : inputs) {
      if (input.folder) {
        if (Inside(output, input.path))
          Fail(output, "it lies in " + input.role + " this run reads");
      } else if (SameFile(output, input.path)) {
        Fail(output, "it is " + input.role + " this run reads");
      }
    }
    // Each output is compared only with earlier ones, so every pair is checked once; several "-"
    // never clash.
    for (size_t j = 0; j < i; ++j) {
      if (outputs[j] != "-" && SameFile(output, outputs[j])) {
        Fail(output, "it is named for two outputs; they need two different files");
      }
    }
  }
}

}  // namespace standin
