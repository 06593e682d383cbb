// Portable float maps (PFM): every sample as a 32-bit float, unclamped and unencoded, so that
// two renders compare value by value. Little-endian; the format keeps its rows from the bottom
// up, so each row is written at its place as it comes.
#pragma once

#include <cstdint>
#include <vector>

#include "standin/render/float_row_writer.h"
#include "standin/render/output_file.h"

namespace standin {

class PfmWriter : public FloatRowWriter {
 public:
  // "PF" for 3 channels (red, green, blue), "Pf" for 1. Throws as OutputFile does, and for the
  // standard output, which cannot go back to a lower row.
  PfmWriter(OutputFile& file, int width, int height, int channels);

  void WriteRow(const float* samples) override;
  void Finish() override;

 private:
  OutputFile& file_;
  const int height_;
  const size_t rowBytes_;
  uint64_t headerBytes_ = 0;
  int rows_ = 0;
  std::vector<unsigned char> bytes_;
};

}  // namespace standin
