#include "standin/cli/image_output.h"

#include <cctype>
#include <filesystem>

#include "standin/cli/atomic_file.h"
#include "standin/platform/platform_io.h"
#include "standin/render/pfm_io.h"

namespace standin {

bool IsPfmPath(const std::string& path) {
  std::string extension = PathFromUtf8(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".pfm";
}

void WriteColourImage(const std::string& path, const Image& linearColour) {
  if (IsPfmPath(path)) {
    return WriteFileAtomically(PathFromUtf8(path), EncodeColourPfm(linearColour));
  }
  WriteColourPng(path, linearColour);
}

void WriteHeightImage(const std::string& path, const GreyImage& heights, HeightRange range) {
  if (IsPfmPath(path)) return WriteFileAtomically(PathFromUtf8(path), EncodeGreyPfm(heights));
  WriteHeightPng(path, heights, range);
}

}  // namespace standin
