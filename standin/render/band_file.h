// A band of a bake's rows, as one job of a split bake writes it, to be joined with the other
// bands into the whole maps. It holds the layers the maps are made from, row by row: colour as
// sRGB bytes (3 a texel), heights as 32-bit floats, so that the joined maps come out exactly
// as a bake in one piece writes them.
#pragma once

#include <cstdint>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "standin/render/output_file.h"

namespace standin {

struct BandHeader {
  uint64_t bake = 0;  // the same for every band of one bake, different for another bake
  int width = 0;      // of the whole map
  int height = 0;
  int index = 1;  // band `index` of `count`, from 1
  int count = 1;
  int firstRow = 0;
  int rowCount = 0;
  bool colour = false;
  bool heights = false;
  // The band's finite heights lie within these; none gives +inf and -inf.
  float lowest = std::numeric_limits<float>::infinity();
  float highest = -std::numeric_limits<float>::infinity();
  std::string plan;  // what the joined maps are to be, as the bake was told
};

// "'PATH': reason", one line.
class BandError : public std::runtime_error {
 public:
  BandError(const std::string& path, const std::string& reason);
};

// The rows of band `index` of `count` in a map of `height` rows: they begin here and end where
// the next band begins.
int BandFirstRow(int index, int count, int height);

class BandWriter {
 public:
  // Writes the header; lowest and highest are filled in by Finish.
  BandWriter(OutputFile& file, const BandHeader& header);

  // The band's next row: colour (null without that layer) and heights (likewise).
  void WriteRow(const uint8_t* rgb, const float* heights);
  void Finish();

 private:
  OutputFile& file_;
  BandHeader header_;
  std::vector<uint8_t> bytes_;
};

class BandReader {
 public:
  // Reads and checks the header, and that the file holds its rows exactly; throws BandError
  // for anything else.
  explicit BandReader(const std::string& path);

  const BandHeader& Header() const { return header_; }
  const std::string& Path() const { return path_; }
  void ReadRow(uint8_t* rgb, float* heights);

 private:
  std::string path_;
  std::ifstream stream_;
  BandHeader header_;
  std::vector<uint8_t> bytes_;
};

}  // namespace standin
