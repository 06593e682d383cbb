// OpenEXR files of baked heights: one 32-bit float channel "Y", scanlines compressed with ZIP,
// written row by row as the rows are made.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "standin/render/float_row_writer.h"
#include "standin/render/output_file.h"

namespace standin {

class ExrHeightWriter : public FloatRowWriter {
 public:
  ExrHeightWriter(OutputFile& file, int width, int height);
  ~ExrHeightWriter() override;
  ExrHeightWriter(const ExrHeightWriter&) = delete;
  ExrHeightWriter& operator=(const ExrHeightWriter&) = delete;

  void WriteRow(const float* heights) override;
  void Finish() override;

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
