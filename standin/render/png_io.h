// PNG files of rendered and baked images, encoded row by row as the rows are made, so that an
// image of any size needs only a row's memory.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/host_abi.h"
#include "standin/render/output_file.h"

namespace standin {

// 8-bit sRGB from linear colour: clamped to 0..1 (NaN as 0), encoded, rounded.
uint8_t EncodeSrgb8(double linear);
void EncodeSrgbRow(const Vector3* linear, int width, uint8_t* rgb);

// Heights from low to high map onto 0..65535; values outside are clamped (NaN as low).
struct HeightRange {
  double low = 0.0;
  double high = 1.0;
};
uint16_t EncodeHeight16(double height, HeightRange range);

enum class PngLayout {
  kRgb8,      // 3 bytes a pixel, sRGB colour
  kRgb8Data,  // 3 bytes a pixel that are no colour, such as normals
  kGrey16,    // one uint16_t a pixel, linear, with no gamma applied
};

class PngWriter {
 public:
  // Writes the header and `texts` (tEXt chunks, keyword to text) into `file` at once.
  PngWriter(OutputFile& file, int width, int height, PngLayout layout,
            const std::map<std::string, std::string>& texts = {});
  ~PngWriter();
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  // The next row, top first, in the layout's samples. Throws as OutputFile does.
  void WriteRow(const void* row);
  // After the last row: ends the image and finishes the file.
  void Finish();

 private:
  struct Encoder;
  std::unique_ptr<Encoder> encoder_;
};

// A PNG as stored: 8-bit RGB or 16-bit grey samples, row by row, and its text chunks.
struct PngPixels {
  int width = 0;
  int height = 0;
  int channels = 0;  // 3 or 1
  int bitDepth = 0;  // 8 or 16
  std::vector<uint16_t> samples;
  std::map<std::string, std::string> texts;
};

// Reads a file in one of the two layouts above; throws standin::InputError otherwise.
PngPixels ReadPng(const std::string& path);

}  // namespace standin
