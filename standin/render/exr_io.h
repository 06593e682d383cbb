// OpenEXR files of baked heights: one 32-bit float channel "Y", scanlines compressed with ZIP,
// written row by row as the rows are made.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "output_file.h"

namespace standin {

class ExrHeightWriter {
 public:
  ExrHeightWriter(OutputFile& file, int width, int height);
  ~ExrHeightWriter();
  ExrHeightWriter(const ExrHeightWriter&) = delete;
  ExrHeightWriter& operator=(const ExrHeightWriter&) = delete;

  // The next row of `width` heights, top first. Throws as OutputFile does.
  void WriteRow(const float* heights);
  // After the last row: ends the image and finishes the file.
  void Finish();

 private:
  struct Encoder;
  std::unique_ptr<Encoder> encoder_;
};

struct ExrHeights {
  int width = 0;
  int height = 0;
  std::vector<float> samples;  // row by row from the top
};

// The "Y" channel of an OpenEXR file; throws standin::InputError when there is none.
ExrHeights ReadExrHeights(const std::string& path);

}  // namespace standin
