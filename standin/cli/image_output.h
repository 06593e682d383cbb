// Where a rendered image goes, row by row: the file's extension chooses the format, .pfm for a
// 32-bit float map of the exact linear colour, PNG (8-bit sRGB) otherwise. Written whole or not
// at all.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "standin/render/image.h"
#include "standin/render/output_file.h"
#include "standin/render/pfm_io.h"
#include "standin/render/png_io.h"

namespace standin {

class ColourImageFile {
 public:
  // Throws as OutputFile does.
  ColourImageFile(const std::string& place, int width, int height);

  void WriteRow(const Vector3* linearColour);
  void Finish();  // and moves the file into its place

 private:
  const int width_;
  OutputFile file_;
  std::unique_ptr<PngWriter> png_;
  std::unique_ptr<PfmWriter> pfm_;
  std::vector<uint8_t> rgb_;
  std::vector<float> floats_;
};

}  // namespace standin
