// The files a bake writes, made from rows of sRGB colour and float heights: a colour PNG (or a
// float map of the linear colour), height maps (16-bit grey PNG spread over a range of heights,
// or exact 32-bit floats in OpenEXR or PFM, by the file's extension) and a tangent-space normal
// map PNG. A bake in one piece and the bands of a
// split bake, joined, go through the same writers: the same files, byte for byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "standin/render/bake.h"
#include "standin/render/png_io.h"
#include "standin/render/row_pipeline.h"
#include "standin/render/sphere.h"

namespace standin {

struct MapPlan {
  std::string colour;                      // none when empty
  std::vector<std::string> heights;        // any number
  std::string normal;                      // none when empty
  std::optional<HeightRange> heightRange;  // none: the baked heights' own range
  double normalStrength = 10.0;            // as the renderer's relief
  double sphereRadius = kDefaultSphereRadius;

  bool NeedsColour() const { return !colour.empty(); }
  bool NeedsHeights() const { return !heights.empty() || !normal.empty(); }
  std::vector<std::filesystem::path> Files() const;
};

// As JSON text, for a band to carry; LoadPlan throws BandError naming `file`.
std::string SavePlan(const MapPlan& plan);
MapPlan LoadPlan(const std::string& text, const std::string& file);

// The formats of height maps: 16 bits spread over a range, or exact heights (a FloatRowWriter).
// A new exact format is a value here, its extension in HeightFormatOf, and its writer in
// baked_maps.cpp.
enum class HeightFormat { kPng16, kExr, kPfm };

// ".exr" (in any case) is OpenEXR, ".pfm" a float map, any other name a PNG. Throws
// std::runtime_error for a format this build does not write.
HeightFormat HeightFormatOf(const std::string& file);

// A colour map named ".pfm" holds the linear colour as floats, unclamped; any other is an
// 8-bit sRGB PNG.
bool IsPfm(const std::string& file);

// The text a 16-bit height map stores under the keyword "HeightRange": "LOW:HIGH", each number
// as short as it can be and still read back the same.
std::string HeightRangeText(HeightRange range);

// From the lowest and highest finite height, each the shortest decimal that reads back as the
// same float: 0 to 1 when there is none, low to low + 1 when all are the same.
HeightRange RangeOfHeights(float lowest, float highest);

// A baked row as the maps and bands take it: colour as sRGB bytes and as linear floats,
// heights as floats.
struct MapRow {
  explicit MapRow(int width);
  void From(const BakedRow& row);

  std::vector<uint8_t> rgb;
  std::vector<float> linearColour;
  std::vector<float> heights;
};

class MapFiles {
 public:
  // Opens every map's temporary file. `range` is the heights' range when it is known before
  // the rows come (the plan's own, or that of joined bands); without one, the 16-bit maps are
  // spread over the range of the rows, which wait in a scratch file until all have come.
  MapFiles(const MapPlan& plan, int width, int height, std::optional<HeightRange> range);
  ~MapFiles();
  MapFiles(const MapFiles&) = delete;
  MapFiles& operator=(const MapFiles&) = delete;

  // Row y of the map, in order from the top: 3 bytes a texel, heights, and for a float colour
  // map 3 floats a texel, as the plan needs.
  void TakeRow(int y, const uint8_t* rgb, const float* heights,
               const float* linearColour = nullptr);

  // Ends every map and moves them all into place, or none. Answers the range the 16-bit height
  // maps use, if there are any. `progress` follows the heights that waited for their range.
  std::optional<HeightRange> Finish(const RowProgress& progress = {});

  // Heights clamped in the 16-bit maps: outside a range given ahead, or not numbers.
  size_t ClampedHeights() const { return clamped_; }

 private:
  struct Files;
  void StartGreyPngs();  // once the range is known
  void WriteGreyRows(const float* heights);

  const MapPlan plan_;
  const int width_;
  const int height_;
  std::optional<HeightRange> range_;
  std::unique_ptr<Files> files_;
  float lowest_;
  float highest_;
  size_t clamped_ = 0;
  std::vector<uint16_t> grey_;
};

// Prints the range the 16-bit height maps use, if any, and warns of heights clamped by it.
void ReportHeights(const MapPlan& plan, const MapFiles& maps, std::optional<HeightRange> range,
                   size_t texels);

}  // namespace standin
