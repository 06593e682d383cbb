/*
 * Writes and reads band files. Each holds a little-endian header (magic, version, bake id, six
 * sizes, layer bits, the range of finite heights, plan length and plan text) followed by one
 * fixed-size record per row. BandWriter writes the header at once, widens lowest and highest over
 * each WriteRow, and Finish seeks back to overwrite them at kExtremesAt, so Finish must come after
 * the last row. BandReader checks the whole header, and the file size against the rows it
 * declares, before any ReadRow; rows are then read in order.
 */
#include "standin/render/band_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "standin/platform/platform_io.h"

namespace standin {

namespace {

const char kMagic[] = "VERDANTA BAND\n";
constexpr size_t kMagicSize = sizeof kMagic - 1;
constexpr uint32_t kVersion = 1;
constexpr uint32_t kColourLayer = 1, kHeightLayer = 2;
// These caps keep a damaged header from asking for an enormous plan buffer or map side.
constexpr uint32_t kMaxPlan = 1 << 20;
constexpr int kMaxSide = 1 << 20;
// Magic, version, bake, six sizes, layers, lowest, highest, plan length.
constexpr size_t kFixedHeader = kMagicSize + 4 + 8 + 6 * 4 + 4 + 4 + 4 + 4;
// The byte offset of lowest, just past the layer word: 14 + 4 + 8 + 24 + 4 = 54, with kFixedHeader
// ending 12 bytes later at 66.
constexpr size_t kExtremesAt = kMagicSize + 4 + 8 + 6 * 4 + 4;

// Little-endian whatever the machine, so that bands travel between machines.
void Put(std::vector<uint8_t>& bytes, uint64_t value, int size) {
  // The low byte goes out first; only sizes 4 and 8 are used.
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Advances `at` past the bytes read, so that successive calls walk through the header or a row.
uint64_t Get(const uint8_t*& at, int size) {
  uint64_t value = 0;
  for (int i = 0; i < size; ++i) value |= uint64_t{*at++} << (8 * i);
  return value;
}

// memcpy copies the exact bit pattern, so NaNs and infinities come back unchanged.
uint32_t FloatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float BitsFloat(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// One row is 3 bytes per texel for colour plus 4 per texel for heights; width 3 with both layers
// gives 21.
size_t RowBytes(const BandHeader& header) {
  return static_cast<size_t>(header.width) * ((header.colour ? 3 : 0) + (header.heights ? 4 : 0));
}

}  // namespace

BandError::BandError(const std::string& path, const std::string& reason)
    : std::runtime_error("'" + path + "': " + reason) {}

// The 64-bit product keeps index times height from overflowing. Seven rows in three bands start at
// 0, 2 and 4, and index 4 gives 7, the end.
int BandFirstRow(int index, int count, int height) {
  return static_cast<int>(int64_t{index - 1} * height / count);
}

BandWriter::BandWriter(OutputFile& file, const BandHeader& header) : file_(file), header_(header) {
  std::vector<uint8_t> bytes(kMagic, kMagic + kMagicSize);
  Put(bytes, kVersion, 4);
  Put(bytes, header.bake, 8);
  // This order fixes the file layout and must match the reader's loop.
  for (int size : {header.width, header.height, header.index, header.count, header.firstRow,
                   header.rowCount}) {
    Put(bytes, static_cast<uint32_t>(size), 4);
  }
  Put(bytes, (header.colour ? kColourLayer : 0) | (header.heights ? kHeightLayer : 0), 4);
  // These are the caller's starting values, usually the infinities, until Finish overwrites them.
  Put(bytes, FloatBits(header_.lowest), 4);
  Put(bytes, FloatBits(header_.highest), 4);
  Put(bytes, header.plan.size(), 4);
  bytes.insert(bytes.end(), header.plan.begin(), header.plan.end());
  file_.Write(bytes.data(), bytes.size());
}

void BandWriter::WriteRow(const uint8_t* rgb, const float* heights) {
  bytes_.clear();
  // With a layer on, rgb must hold 3 × width bytes and heights must hold width floats.
  if (header_.colour) bytes_.insert(bytes_.end(), rgb, rgb + 3 * header_.width);
  if (header_.heights) {
    for (int x = 0; x < header_.width; ++x) {
      Put(bytes_, FloatBits(heights[x]), 4);
      // Non-finite heights are stored but kept out of the range; with none finite, +inf and -inf
      // remain.
      if (std::isfinite(heights[x])) {
        header_.lowest = std::min(header_.lowest, heights[x]);
        header_.highest = std::max(header_.highest, heights[x]);
      }
    }
  }
  file_.Write(bytes_.data(), bytes_.size());
}

void BandWriter::Finish() {
  std::vector<uint8_t> extremes;
  Put(extremes, FloatBits(header_.lowest), 4);
  Put(extremes, FloatBits(header_.highest), 4);
  // Only the 8 bytes of the range are overwritten; the rows already written stay as they are.
  file_.Seek(kExtremesAt);
  file_.Write(extremes.data(), extremes.size());
  file_.Finish();
}

BandReader::BandReader(const std::string& path) : path_(path) {
  const auto fail = [&](const std::string& reason) { throw BandError(path, reason); };
  stream_.open(PathFromUtf8(path), std::ios::binary);
  // errno from the failed open supplies the reason.
  if (!stream_) fail(std::string("cannot read the band: ") + std::strerror(errno));
  std::vector<uint8_t> fixed(kFixedHeader);
  stream_.read(reinterpret_cast<char*>(fixed.data()), fixed.size());
  // A file shorter than the fixed header fails the read and is reported the same way as wrong
  // magic.
  if (!stream_ || std::memcmp(fixed.data(), kMagic, kMagicSize) != 0) {
    fail("not a band of a split bake");
  }
  const uint8_t* at = fixed.data() + kMagicSize;
  if (Get(at, 4) != kVersion) fail("a band of another version of verdanta");
  header_.bake = Get(at, 8);
  for (int* size : {&header_.width, &header_.height, &header_.index, &header_.count,
                    &header_.firstRow, &header_.rowCount}) {
    *size = static_cast<int32_t>(Get(at, 4));
  }
  const uint32_t layers = static_cast<uint32_t>(Get(at, 4));
  header_.colour = layers & kColourLayer;
  header_.heights = layers & kHeightLayer;
  header_.lowest = BitsFloat(static_cast<uint32_t>(Get(at, 4)));
  header_.highest = BitsFloat(static_cast<uint32_t>(Get(at, 4)));
  const uint32_t planSize = static_cast<uint32_t>(Get(at, 4));
  const BandHeader& h = header_;
  // Beyond the bounds, firstRow and rowCount must equal what BandFirstRow gives, so index, count
  // and height agree. layers must be nonzero with no unknown bit.
  if (h.width < 1 || h.width > kMaxSide || h.height < 1 || h.height > kMaxSide || h.count < 1 ||
      h.count > h.height || h.index < 1 || h.index > h.count ||
      h.firstRow != BandFirstRow(h.index, h.count, h.height) ||
      h.rowCount != BandFirstRow(h.index + 1, h.count, h.height) - h.firstRow || layers == 0 ||
      layers > (kColourLayer | kHeightLayer) || planSize > kMaxPlan) {
    fail("the band's header is damaged");
  }
  header_.plan.resize(planSize);
  stream_.read(header_.plan.data(), planSize);
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(PathFromUtf8(path), error);
  // For a 3-wide band with both layers, 2 rows and a 19-byte plan: 66 + 19 + 21 × 2 = 127 bytes
  // exactly; shorter and longer files fail with different reasons.
  const uintmax_t expected = kFixedHeader + planSize + uintmax_t{RowBytes(h)} * h.rowCount;
  if (!stream_ || error || size < expected) fail("the band is cut short");
  if (size > expected) fail("the band holds more than its rows");
  // Sized once here, so each ReadRow reads exactly one row.
  bytes_.resize(RowBytes(h));
}

void BandReader::ReadRow(uint8_t* rgb, float* heights) {
  // Rows come strictly in order after the header, with no seeking.
  stream_.read(reinterpret_cast<char*>(bytes_.data()), bytes_.size());
  if (!stream_) throw BandError(path_, "the band is cut short");
  const uint8_t* at = bytes_.data();
  if (header_.colour) {
    // rgb may be null only when the band has no colour layer.
    std::memcpy(rgb, at, 3 * static_cast<size_t>(header_.width));
    at += 3 * static_cast<size_t>(header_.width);
  }
  if (header_.heights) {
    for (int x = 0; x < header_.width; ++x)
      heights[x] = BitsFloat(static_cast<uint32_t>(Get(at, 4)));
  }
}

}  // namespace standin
