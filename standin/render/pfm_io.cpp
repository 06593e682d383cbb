/*
 * Writes a portable float map through an OutputFile. The constructor writes the header once. Each
 * row, given top first, is turned into little-endian float bytes whatever the host's order, and is
 * written at its slot counted from the bottom. Finish refuses a map with fewer rows than its
 * height.
 */
#include "standin/render/pfm_io.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace standin {

PfmWriter::PfmWriter(OutputFile& file, int width, int height, int channels)
    : file_(file),
      height_(height),
      rowBytes_(static_cast<size_t>(width) * channels * sizeof(float)),
      bytes_(rowBytes_) {
  if (file.IsStandardOutput()) {
    file.Fail("a float map is written from the bottom row up; name a file instead");
  }
  // A negative scale says little-endian.
  const std::string header = std::string(channels == 3 ? "PF" : "Pf") + "\n" +
                             std::to_string(width) + " " + std::to_string(height) + "\n-1.0\n";
  file_.Write(header.data(), header.size());
  headerBytes_ = header.size();
}

void PfmWriter::WriteRow(const float* samples) {
  for (size_t i = 0; i < rowBytes_ / sizeof(float); ++i) {
    uint32_t bits = 0;
    std::memcpy(&bits, &samples[i], sizeof bits);
    // Bytes go out lowest first, which matches the "-1.0" scale in the header.
    for (int byte = 0; byte < 4; ++byte) bytes_[4 * i + byte] = (bits >> (8 * byte)) & 0xff;
  }
  // With height 2, the first row given takes slot 1 and lands at headerBytes_ + rowBytes_; the
  // second row takes slot 0, right after the header.
  const int fromBottom = height_ - 1 - rows_++;
  file_.Seek(headerBytes_ + static_cast<uint64_t>(fromBottom) * rowBytes_);
  file_.Write(bytes_.data(), bytes_.size());
}

void PfmWriter::Finish() {
  if (rows_ != height_) file_.Fail("the float map ended before its last row");
  file_.Finish();
}

}  // namespace standin
