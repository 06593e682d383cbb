/*
 * Writes a bake's map files from rows. MapPlan names the files and round-trips through JSON so a
 * band can carry it, and HeightFormatOf picks each height map's writer by its extension. MapFiles
 * opens every writer up front, then takes rows in order. Colour rows, exact float heights and the
 * normal map are written as rows come. The 16-bit grey maps need a height range first, so without
 * one known ahead the heights go to a scratch file while their finite lowest and highest values
 * are tracked. Finish then derives the range, replays the rows, closes every writer and moves the
 * files into place, and ReportHeights prints that range and the count of clamped heights.
 */
#include "standin/render/baked_maps.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "standin/platform/platform_io.h"
#include "standin/render/band_file.h"
#include "standin/render/normal_map.h"
#include "standin/render/output_file.h"
#include "standin/render/pfm_io.h"

#if VERDANTA_WITH_OPENEXR
#include "standin/render/exr_io.h"
#endif

namespace standin {

namespace fs = std::filesystem;

namespace {

const char kHeightRangeKeyword[] = "HeightRange";

std::string ShortestText(double value) {
  char text[32];
  // Tries 6 to 17 significant digits until strtod reads the text back exactly. 17 digits always
  // round-trip a double, and a NaN never compares equal, so a NaN ends on the 17-digit text.
  for (int digits = 6; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
}

}  // namespace

// Order: colour, each height map, then the normal map; empty names are skipped.
std::vector<fs::path> MapPlan::Files() const {
  std::vector<fs::path> files;
  if (!colour.empty()) files.push_back(PathFromUtf8(colour));
  for (const std::string& file : heights) files.push_back(PathFromUtf8(file));
  if (!normal.empty()) files.push_back(PathFromUtf8(normal));
  return files;
}

std::string SavePlan(const MapPlan& plan) {
  nlohmann::json json = {{"colour", plan.colour},
                         {"heights", plan.heights},
                         {"normal", plan.normal},
                         {"normalStrength", plan.normalStrength},
                         {"sphereRadius", plan.sphereRadius}};
  // The range is stored only when the plan has one, as a [low, high] array.
  if (plan.heightRange) json["heightRange"] = {plan.heightRange->low, plan.heightRange->high};
  return json.dump();
}

MapPlan LoadPlan(const std::string& text, const std::string& file) {
  try {
    const nlohmann::json json = nlohmann::json::parse(text);
    MapPlan plan;
    // at throws for a missing key and get_to for a wrong type; both, like a parse error, become
    // the BandError below.
    json.at("colour").get_to(plan.colour);
    json.at("heights").get_to(plan.heights);
    json.at("normal").get_to(plan.normal);
    json.at("normalStrength").get_to(plan.normalStrength);
    json.at("sphereRadius").get_to(plan.sphereRadius);
    // Optional, matching SavePlan, which writes it only when the plan has a range.
    if (json.contains("heightRange")) {
      plan.heightRange = HeightRange{json.at("heightRange").at(0).get<double>(),
                                     json.at("heightRange").at(1).get<double>()};
    }
    return plan;
  } catch (const nlohmann::json::exception&) {
    throw BandError(file, "the band's list of maps is damaged");
  }
}

bool IsPfm(const std::string& file) {
  return HasExtension(PathFromUtf8(file), ".pfm");
}

HeightFormat HeightFormatOf(const std::string& file) {
  // PFM is tested first; a name ending in neither .pfm nor .exr is a 16-bit PNG.
  if (IsPfm(file)) return HeightFormat::kPfm;
  if (!HasExtension(PathFromUtf8(file), ".exr")) return HeightFormat::kPng16;
#if VERDANTA_WITH_OPENEXR
  return HeightFormat::kExr;
#else
  throw std::runtime_error("cannot write '" + file +
                           "': this build of verdanta writes no OpenEXR files; name a .png");
#endif
}

std::string HeightRangeText(HeightRange range) {
  return ShortestText(range.low) + ":" + ShortestText(range.high);
}

// The shortest decimal that reads back as the same float, read as a double: a range whose
// text is short and exact.
double ShortDecimal(float value) {
  char text[32];
  // Nine significant digits always round-trip a float. For example, 0.1f prints as 0.1 at 6 digits
  // and reads back as the same float, so the result is the double 0.1 rather than
  // 0.100000001490116.
  for (int digits = 6; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, double{value});
    if (std::strtof(text, nullptr) == value) break;
  }
  return std::strtod(text, nullptr);
}

HeightRange RangeOfHeights(float lowest, float highest) {
  // Catches the case of no finite height at all, where lowest is still +infinity above highest at
  // -infinity, and NaN; both give 0 to 1.
  if (!(lowest <= highest)) return {0.0, 1.0};
  const double low = ShortDecimal(lowest);
  // Equal heights would make a zero-width range, so 2 and 2 give 2 to 3.
  return {low, lowest == highest ? low + 1.0 : ShortDecimal(highest)};
}

namespace {

// The writer of each format that keeps heights exactly.
std::unique_ptr<FloatRowWriter> OpenExactHeights(HeightFormat format, OutputFile& file, int width,
                                                 int height) {
  switch (format) {
    case HeightFormat::kPfm:
      return std::make_unique<PfmWriter>(file, width, height, 1);
#if VERDANTA_WITH_OPENEXR
    case HeightFormat::kExr:
      return std::make_unique<ExrHeightWriter>(file, width, height);
#endif
    // Reached for kPng16, which has no exact writer, and for kExr in a build without OpenEXR.
    default:
      throw std::logic_error("no writer of exact heights for " + file.Place().string());
  }
}

}  // namespace

// The width is made size_t before it is tripled, so the count is not computed in int.
MapRow::MapRow(int width)
    : rgb(3 * static_cast<size_t>(width)),
      linearColour(3 * static_cast<size_t>(width)),
      heights(width) {}

void MapRow::From(const BakedRow& row) {
  // The width is the size of the heights vector, set by the constructor.
  const int width = static_cast<int>(heights.size());
  // A null channel leaves its buffers holding what they held before.
  if (row.colour) {
    EncodeSrgbRow(row.colour, width, rgb.data());
    for (int x = 0; x < width; ++x) {
      linearColour[3 * x] = static_cast<float>(row.colour[x].x);
      linearColour[3 * x + 1] = static_cast<float>(row.colour[x].y);
      linearColour[3 * x + 2] = static_cast<float>(row.colour[x].z);
    }
  }
  // Doubles narrow to float as they are copied.
  if (row.heights) std::copy(row.heights, row.heights + width, heights.begin());
}

struct MapFiles::Files {
  // Each file is declared before its writer, so the writer is destroyed first, while the file it
  // writes to still exists.
  struct Grey {
    std::unique_ptr<OutputFile> file;
    std::unique_ptr<PngWriter> png;
  };
  struct Exact {
    std::unique_ptr<OutputFile> file;
    std::unique_ptr<FloatRowWriter> writer;
  };

  std::unique_ptr<OutputFile> colourFile;
  std::unique_ptr<PngWriter> colourPng;
  std::unique_ptr<PfmWriter> colourFloats;
  std::vector<Grey> grey;
  std::vector<Exact> exact;
  // Reverse declaration order destroys normals, whose callback writes to normalPng, before
  // normalPng, which writes to normalFile.
  std::unique_ptr<OutputFile> normalFile;
  std::unique_ptr<PngWriter> normalPng;
  std::unique_ptr<NormalRows> normals;
  std::unique_ptr<ScratchFile> waiting;  // heights until their range is known

  // Every map's OutputFile, gathered for MoveIntoPlace; the scratch file is not among them.
  std::vector<OutputFile*> All() const {
    std::vector<OutputFile*> all;
    if (colourFile) all.push_back(colourFile.get());
    for (const Grey& map : grey) all.push_back(map.file.get());
    for (const Exact& map : exact) all.push_back(map.file.get());
    if (normalFile) all.push_back(normalFile.get());
    return all;
  }
};

// Lowest starts at +infinity and highest at -infinity, so the first finite height sets both. A
// bake with no finite height leaves them crossed for RangeOfHeights to catch.
MapFiles::MapFiles(const MapPlan& plan, int width, int height, std::optional<HeightRange> range)
    : plan_(plan),
      width_(width),
      height_(height),
      range_(range),
      files_(std::make_unique<Files>()),
      lowest_(std::numeric_limits<float>::infinity()),
      highest_(-std::numeric_limits<float>::infinity()),
      grey_(width) {
  Files& files = *files_;
  if (plan.NeedsColour()) {
    files.colourFile = std::make_unique<OutputFile>(PathFromUtf8(plan.colour));
    if (IsPfm(plan.colour)) {
      files.colourFloats = std::make_unique<PfmWriter>(*files.colourFile, width, height, 3);
    } else {
      files.colourPng =
          std::make_unique<PngWriter>(*files.colourFile, width, height, PngLayout::kRgb8);
    }
  }
  for (const std::string& map : plan.heights) {
    const HeightFormat format = HeightFormatOf(map);
    if (format == HeightFormat::kPng16) {
      // A 16-bit map's writer waits for StartGreyPngs, because the range goes into its text.
      files.grey.push_back({std::make_unique<OutputFile>(PathFromUtf8(map)), nullptr});
    } else {
      // The writer is given the file just stored, hence the two steps.
      files.exact.push_back({std::make_unique<OutputFile>(PathFromUtf8(map)), nullptr});
      files.exact.back().writer = OpenExactHeights(format, *files.exact.back().file, width, height);
    }
  }
  if (!plan.normal.empty()) {
    files.normalFile = std::make_unique<OutputFile>(PathFromUtf8(plan.normal));
    files.normalPng =
        std::make_unique<PngWriter>(*files.normalFile, width, height, PngLayout::kRgb8Data);
    PngWriter& png = *files.normalPng;
    files.normals = std::make_unique<NormalRows>(
        NormalMapSettings{width, height, plan.sphereRadius, plan.normalStrength},
        [&png](int, const uint8_t* rgb) { png.WriteRow(rgb); });
  }
  if (files.grey.empty()) return;
  if (range_) {
    StartGreyPngs();
  } else {
    // Without a range, heights are held until Finish in a scratch file placed by the first grey
    // map's path.
    files.waiting = std::make_unique<ScratchFile>(files.grey.front().file->Place());
  }
}

void MapFiles::StartGreyPngs() {
  for (Files::Grey& map : files_->grey) {
    // Each grey PNG records the range under HeightRange; for example, 0 to 1 is written as "0:1".
    map.png = std::make_unique<PngWriter>(
        *map.file, width_, height_, PngLayout::kGrey16,
        std::map<std::string, std::string>{{kHeightRangeKeyword, HeightRangeText(*range_)}});
  }
}

MapFiles::~MapFiles() = default;

void MapFiles::TakeRow(int y, const uint8_t* rgb, const float* heights, const float* linearColour) {
  Files& files = *files_;
  if (files.colourPng) files.colourPng->WriteRow(rgb);
  if (files.colourFloats) {
    if (!linearColour) files.colourFile->Fail("a float colour map needs the linear colour");
    files.colourFloats->WriteRow(linearColour);
  }
  // Without height or normal maps, heights may be null and are never read.
  if (!plan_.NeedsHeights()) return;
  for (int x = 0; x < width_; ++x) {
    // Only finite heights widen the range; NaN and infinities are skipped.
    if (std::isfinite(heights[x])) {
      lowest_ = std::min(lowest_, heights[x]);
      highest_ = std::max(highest_, heights[x]);
    }
  }
  for (Files::Exact& map : files.exact) map.writer->WriteRow(heights);
  if (files.normals) files.normals->TakeHeights(y, heights);
  if (files.waiting) {
    // Raw float bytes, width_ floats a row, which Finish reads back in the same order.
    files.waiting->Write(heights, sizeof(float) * width_);
  } else if (!files.grey.empty()) {
    WriteGreyRows(heights);
  }
}

void MapFiles::WriteGreyRows(const float* heights) {
  // A range found from the heights holds them all, up to the rounding of its text.
  const bool given = plan_.heightRange.has_value();
  for (int x = 0; x < width_; ++x) {
    const bool inside = heights[x] >= range_->low && heights[x] <= range_->high;
    // With a range given ahead, any height outside it counts, including NaN, which fails both
    // comparisons. With a derived range only NaN counts, since the range came from these heights.
    if (given ? !inside : std::isnan(heights[x])) ++clamped_;
    grey_[x] = EncodeHeight16(heights[x], *range_);
  }
  // The same encoded row goes to every grey PNG.
  for (Files::Grey& map : files_->grey) map.png->WriteRow(grey_.data());
}

std::optional<HeightRange> MapFiles::Finish(const RowProgress& progress) {
  Files& files = *files_;
  if (files.waiting) {
    // The range exists only now; for example, finite heights from 0.1f to 2.5f give 0.1 to 2.5.
    range_ = RangeOfHeights(lowest_, highest_);
    StartGreyPngs();
    // Rows come back top first, in the order TakeRow wrote them.
    files.waiting->Rewind();
    std::vector<float> heights(width_);
    for (int y = 0; y < height_; ++y) {
      files.waiting->Read(heights.data(), sizeof(float) * width_);
      WriteGreyRows(heights.data());
      // Progress counts only these replayed rows, out of height_.
      if (progress) progress(y + 1, height_);
    }
    // Releases the scratch file once every row has been replayed.
    files.waiting.reset();
  }
  if (files.colourPng) files.colourPng->Finish();
  if (files.colourFloats) files.colourFloats->Finish();
  for (Files::Grey& map : files.grey) map.png->Finish();
  for (Files::Exact& map : files.exact) map.writer->Finish();
  if (files.normalPng) files.normalPng->Finish();
  MoveIntoPlace(files.All());
  // Without grey maps no range is answered, even if the plan gave one.
  if (files.grey.empty()) return std::nullopt;
  return range_;
}

void ReportHeights(const MapPlan& plan, const MapFiles& maps, std::optional<HeightRange> range,
                   size_t texels) {
  if (!range) return;
  for (const std::string& map : plan.heights) {
    // Exact formats keep heights as they are, so only the 16-bit maps report a range.
    if (HeightFormatOf(map) != HeightFormat::kPng16) continue;
    std::printf("%s: heights %s to %s map onto 0 to 65535 (its text HeightRange: %s)\n",
                map.c_str(), ShortestText(range->low).c_str(), ShortestText(range->high).c_str(),
                HeightRangeText(*range).c_str());
  }
  // Flushes stdout before the warning goes to stderr, so the range lines come out first.
  std::fflush(stdout);
  if (maps.ClampedHeights() == 0) return;
  std::fprintf(stderr,
               "verdanta: warning: %zu of %zu heights lie outside %s or are not numbers, and "
               "were clamped; widen --height-range\n",
               maps.ClampedHeights(), texels, HeightRangeText(*range).c_str());
}

}  // namespace standin
