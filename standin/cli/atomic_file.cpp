/*
 * Writes the bytes through an OutputFile, finishes it, and only then moves it into place at path.
 */
#include "standin/cli/atomic_file.h"

#include "standin/render/output_file.h"

namespace standin {

void WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes) {
  OutputFile file(path, OutputKind::kText);
  file.Write(bytes.data(), bytes.size());
  file.Finish();
  MoveIntoPlace({&file});
}

}  // namespace standin
