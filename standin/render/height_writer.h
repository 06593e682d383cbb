// A file format that keeps heights exactly, written row by row: OpenEXR is one.
#pragma once

namespace standin {

class HeightWriter {
 public:
  virtual ~HeightWriter() = default;
  // The next row of the map's width, top first. Throws as OutputFile does.
  virtual void WriteRow(const float* heights) = 0;
  // After the last row: ends the image and finishes the file.
  virtual void Finish() = 0;
};

}  // namespace standin
