// verdanta assemble: joins the bands of a split bake into the maps the bake named.
#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "standin/cli/command_registry.h"
#include "standin/cli/output_check.h"
#include "standin/cli/progress_line.h"
#include "standin/platform/platform_io.h"
#include "standin/render/baked_maps.h"
#include "standin/render/band_file.h"

namespace standin {

namespace {

// Holds the band file paths as given on the command line; CLI11 fills them through the shared
// pointer set up in AddAssembleCommand.
struct AssembleOptions {
  std::vector<std::string> bands;
};

// Quoted and Of build the pieces of the one-line error messages, e.g. 'b.vband' and "2 of 3".
std::string Quoted(const BandReader& band) {
  return "'" + band.Path() + "'";
}

std::string Of(const BandHeader& header) {
  return std::to_string(header.index) + " of " + std::to_string(header.count);
}

// The bands in order, one of each index, all of one bake.
std::vector<std::unique_ptr<BandReader>> OpenBands(const std::vector<std::string>& files) {
  std::vector<std::unique_ptr<BandReader>> bands;
  // Each file is opened before any header is compared. The option is required, so there is at
  // least one band and front() has an element.
  for (const std::string& file : files) bands.push_back(std::make_unique<BandReader>(file));
  const BandHeader& first = bands.front()->Header();
  // Every header is compared with the first band's: first map size, then band count, then bake
  // identity and stored plan text. A band of the same size and count but another seed is caught
  // only by the last check.
  for (const auto& band : bands) {
    const BandHeader& header = band->Header();
    if (header.width != first.width || header.height != first.height) {
      throw std::runtime_error(Quoted(*band) + " is a band of a " + std::to_string(header.width) +
                               "x" + std::to_string(header.height) + " map, " +
                               Quoted(*bands.front()) + " of a " + std::to_string(first.width) +
                               "x" + std::to_string(first.height) + " one");
    }
    if (header.count != first.count) {
      throw std::runtime_error(Quoted(*band) + " is band " + Of(header) + ", " +
                               Quoted(*bands.front()) + " band " + Of(first));
    }
    if (header.bake != first.bake || header.plan != first.plan) {
      throw std::runtime_error(Quoted(*band) + " and " + Quoted(*bands.front()) +
                               " are bands of different bakes");
    }
  }
  // Sorting by index makes the command-line order irrelevant. It also lets the next two loops, and
  // the row loop in RunAssemble, take the bands in index order.
  std::sort(bands.begin(), bands.end(),
            [](const auto& a, const auto& b) { return a->Header().index < b->Header().index; });
  // After sorting, equal indexes sit side by side, so one pass over neighbouring pairs finds any
  // duplicate.
  for (size_t i = 1; i < bands.size(); ++i) {
    if (bands[i]->Header().index == bands[i - 1]->Header().index) {
      throw std::runtime_error(Quoted(*bands[i - 1]) + " and " + Quoted(*bands[i]) +
                               " are both band " + Of(bands[i]->Header()));
    }
  }
  // With no duplicates, band k must sit at position k - 1. Example: count 3 and indexes {1, 3}.
  // Index 1 passes; index 2 finds index 3 at position 1, so band 2 of 3 is reported missing.
  for (int index = 1; index <= first.count; ++index) {
    if (static_cast<int>(bands.size()) < index || bands[index - 1]->Header().index != index) {
      throw std::runtime_error("band " + std::to_string(index) + " of " +
                               std::to_string(first.count) + " is missing");
    }
  }
  return bands;
}

// A range named in the plan wins, and without height maps the plan's range passes through
// unchanged. Otherwise the lowest and highest over all band headers are used: bands reporting
// -0.2..0.9 and 0.1..1.3 give -0.2..1.3, so the heights are spread over what the whole map held.
std::optional<HeightRange> KnownRange(const MapPlan& plan,
                                      const std::vector<std::unique_ptr<BandReader>>& bands) {
  if (plan.heightRange || !plan.NeedsHeights()) return plan.heightRange;
  float lowest = std::numeric_limits<float>::infinity();
  float highest = -lowest;
  for (const auto& band : bands) {
    lowest = std::min(lowest, band->Header().lowest);
    highest = std::max(highest, band->Header().highest);
  }
  return RangeOfHeights(lowest, highest);
}

void RunAssemble(const AssembleOptions& options) {
  const std::vector<std::unique_ptr<BandReader>> bands = OpenBands(options.bands);
  const BandHeader& first = bands.front()->Header();
  const MapPlan plan = LoadPlan(first.plan, bands.front()->Path());
  // The plan stored in the band must name files, and its need for colour and heights must agree
  // with what the first band carries.
  if (plan.Files().empty() || plan.NeedsColour() != first.colour ||
      plan.NeedsHeights() != first.heights) {
    throw std::runtime_error(Quoted(*bands.front()) + ": the band's maps do not match its layers");
  }
  std::vector<InputFile> inputs;
  // The bands are listed as inputs, so CheckOutputs sees them before any map is opened for
  // writing.
  for (const auto& band : bands) inputs.push_back({PathFromUtf8(band->Path()), "a band"});
  CheckOutputs(plan.Files(), inputs);

  MapFiles maps(plan, first.width, first.height, KnownRange(plan, bands));
  // One row of buffers is reused for every row: three bytes of colour and one float of height per
  // texel.
  std::vector<uint8_t> rgb(3 * static_cast<size_t>(first.width));
  std::vector<float> heights(first.width);
  {
    ProgressLine progress("joining " + std::to_string(first.count) + " bands of " +
                          std::to_string(first.width) + "x" + std::to_string(first.height));
    const RowProgress report = progress.Reporter();
    for (const auto& band : bands) {
      const BandHeader& header = band->Header();
      // Each band's header gives the rows it holds. The bands are in index order, so rows reach
      // the maps band after band.
      for (int y = header.firstRow; y < header.firstRow + header.rowCount; ++y) {
        band->ReadRow(rgb.data(), heights.data());
        maps.TakeRow(y, rgb.data(), heights.data());
        // Progress counts rows done out of the full map height; row 9 of a 21-row map reports 10
        // of 21.
        report(y + 1, first.height);
      }
    }
  }
  const std::optional<HeightRange> range = maps.Finish();
  // The texel count is computed in size_t, so width times height is not multiplied as int.
  ReportHeights(plan, maps, range, static_cast<size_t>(first.width) * first.height);
}

void AddAssembleCommand(CLI::App& app) {
  // The options live in a shared pointer because the callback that reads them runs after this
  // function has returned.
  auto options = std::make_shared<AssembleOptions>();
  CLI::App* command =
      app.add_subcommand("assemble", "Join the bands of a split bake into its maps");
  command->add_option("bands", options->bands, "Every band file of one bake, in any order")
      ->required();
  command->footer(
      "`verdanta bake ... --tile I/N --band FILE` bakes band I of N; given all N band files, "
      "this writes the maps that bake names (relative names from the current folder), the same "
      "byte for byte as `verdanta bake` in one piece. The bands may come from several machines.\n"
      "Bands of different bakes or map sizes, a band missing or given twice, and a damaged or "
      "cut short band exit non-zero with a one-line reason, and nothing is written; the maps "
      "are all written whole, or none is, and none replaces a band.\n");
  command->callback([options] { RunAssemble(*options); });
}

const CommandRegistrar registrar("assemble", AddAssembleCommand);

}  // namespace

}  // namespace standin
