// A file format that keeps float samples exactly, written row by row: OpenEXR and PFM are two.
#pragma once

namespace standin {

class FloatRowWriter {
 public:
  virtual ~FloatRowWriter() = default;
  // The next row, top first: the map's width of pixels, each its channels' samples. Throws as
  // OutputFile does.
  virtual void WriteRow(const float* samples) = 0;
  // After the last row: ends the image and finishes the file.
  virtual void Finish() = 0;
};

}  // namespace standin
