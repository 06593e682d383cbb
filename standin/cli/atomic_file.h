// Text outputs appear whole or not at all (see output_file.h); "-" is the standard output.
#pragma once

#include <filesystem>
#include <string>

namespace standin {

// Throws std::runtime_error with a one-line reason; the destination is then untouched.
void WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes);

}  // namespace standin
