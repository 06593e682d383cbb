// verdanta bake: equirectangular colour, height and normal maps of the planet shader, sampled on
// the sphere's surface, written row by row as they are baked; or one band of such a bake.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "standin/cli/command_registry.h"
#include "standin/cli/output_check.h"
#include "standin/cli/plugin_folder.h"
#include "standin/cli/progress_line.h"
#include "standin/cli/scene_input.h"
#include "standin/host/host.h"
#include "standin/platform/platform_io.h"
#include "standin/render/bake.h"
#include "standin/render/baked_maps.h"
#include "standin/render/band_file.h"
#include "standin/render/image_checksum.h"
#include "standin/render/node_shading.h"
#include "standin/render/prepared_shaders.h"

namespace standin {

namespace {

// This is the upper bound for --width and --height, enforced through CLI::Range.
constexpr int kMaxMapSide = 16384;
// This is the upper bound for --threads; the help text gives 0 as one thread per core.
constexpr int kMaxThreads = 1024;

// Holds the command-line choices, filled by CLI11 during parsing; RunBake receives a copy.
struct BakeOptions {
  SceneInput scene;
  int width = 2048;
  int height = 1024;
  int threads = 0;
  MapPlan plan;
  std::string heightChannel = "bump";
  bool texturePlane = false;
  int tileIndex = 0;  // 0: the whole map
  // ParseTile sets tileIndex and tileCount together; a count above zero marks a split bake.
  int tileCount = 0;
  std::string band;
  bool checksum = false;
};

bool Split(const BakeOptions& options) {
  return options.tileCount > 0;
}

// Rejects a bad request before outputs are checked or the host is loaded. It refuses an empty plan
// and passes each height map name to HeightFormatOf. For split bakes it also checks the pairing
// with --band, the colour format and the band number.
void CheckRequest(const BakeOptions& options) {
  const MapPlan& plan = options.plan;
  if (!plan.NeedsColour() && !plan.NeedsHeights()) {
    throw std::runtime_error(
        "nothing to bake: name a --colour-map, a --height-map or a --normal-map FILE");
  }
  for (const std::string& map : plan.heights) HeightFormatOf(map);
  // The inequality acts as an exclusive or. --tile without --band throws, and so does --band
  // without --tile; both or neither pass.
  if (Split(options) != !options.band.empty()) {
    throw std::runtime_error(
        "--tile I/N and --band FILE go together: the band file is where "
        "band I of the split bake goes");
  }
  if (!Split(options)) return;
  if (IsPfm(plan.colour)) {
    throw std::runtime_error(
        "--tile: the bands of a split bake carry 8-bit colour; name a PNG "
        "for --colour-map, or bake a float colour map in one piece");
  }
  // ParseTile only ensures a count of at least 1, so the index is checked here; 0/3 and 4/3 both
  // fail.
  if (options.tileIndex < 1 || options.tileIndex > options.tileCount) {
    throw std::runtime_error("--tile " + std::to_string(options.tileIndex) + "/" +
                             std::to_string(options.tileCount) + ": the band runs from 1 to " +
                             std::to_string(options.tileCount));
  }
  // Each band must own at least one row: 5 bands of a 4-row map would leave at least one band with
  // none.
  if (options.tileCount > options.height) {
    throw std::runtime_error("--tile: " + std::to_string(options.tileCount) + " bands of a map " +
                             std::to_string(options.height) + " rows high would leave some empty");
  }
}

// Reads the whole file as raw bytes, so the identity covers the exact file contents.
std::string Contents(const std::string& file) {
  std::ifstream stream(PathFromUtf8(file), std::ios::binary);
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

// Every band of one bake carries the same number: it covers all that makes the texels and
// the maps, and nothing that differs from band to band.
uint64_t BakeIdentity(const BakeOptions& options, const BakeSettings& settings) {
  // The description holds the scene and preset bytes, each --set in order, the size, the channel,
  // the surface and the saved plan. Tile, band path, threads and --checksum are not part of it.
  // Because --set values keep their order, the same edits given in another order yield another
  // identity.
  std::string description =
      "scene\n" + (options.scene.sceneFile.empty() ? std::string("default")
                                                   : Contents(options.scene.sceneFile));
  description +=
      "\npreset\n" + (options.scene.preset.empty() ? "" : Contents(options.scene.preset));
  for (const std::string& setting : options.scene.settings) description += "\nset\n" + setting;
  description +=
      "\nsize\n" + std::to_string(settings.width) + "x" + std::to_string(settings.height);
  description += "\nchannel\n" + options.heightChannel;
  description += std::string("\nsurface\n") + (options.texturePlane ? "texture plane" : "sphere");
  description += "\nmaps\n" + SavePlan(options.plan);
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  // Each byte is XORed into the hash, which is then multiplied by the prime, wrapping modulo 2^64
  // as uint64_t arithmetic does.
  for (unsigned char c : description) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// Builds the progress line's task, e.g. "baking 40x21 band 2 of 3".
std::string Task(const BakeOptions& options) {
  std::string task =
      "baking " + std::to_string(options.width) + "x" + std::to_string(options.height);
  if (Split(options)) {
    task +=
        " band " + std::to_string(options.tileIndex) + " of " + std::to_string(options.tileCount);
  }
  return task;
}

// Checksums of the exact 64-bit values of the rows baked, when asked for.
class RowChecksums {
 public:
  // Both checksums are sized for the rows this bake covers. A channel without a shading is still
  // sized, but Print leaves it out.
  RowChecksums(bool wanted, const BakeSettings& settings, const BakeShadings& shadings)
      : wanted_(wanted),
        hasColour_(shadings.colour != nullptr),
        hasHeights_(shadings.height != nullptr),
        colour_(settings.width, RowsOf(settings)),
        heights_(settings.width, RowsOf(settings)) {}

  // The checksums take the baked row as BakeRows hands it, before it is converted to map samples.
  void Take(const BakedRow& row, int width) {
    if (!wanted_) return;
    if (row.colour) colour_.AddRow(row.colour, width);
    if (row.heights) heights_.AddRow(row.heights, width);
  }

  void Print() const {
    if (!wanted_) return;
    // Printed to standard output, one line per channel, colour before height.
    if (hasColour_) std::printf("colour %s\n", ChecksumText(colour_.Sum()).c_str());
    if (hasHeights_) std::printf("height %s\n", ChecksumText(heights_.Sum()).c_str());
  }

 private:
  // A negative rowCount stands for every row from firstRow to the bottom; height 1024 and firstRow
  // 0 give 1024 rows.
  static int RowsOf(const BakeSettings& settings) {
    return settings.rowCount < 0 ? settings.height - settings.firstRow : settings.rowCount;
  }

  bool wanted_;
  bool hasColour_;
  bool hasHeights_;
  ExactChecksum colour_;
  ExactChecksum heights_;
};

// Bakes the rows and hands each on as maps and bands take it; answers their checksums.
RowChecksums BakeConverted(const BakeOptions& options, const BakeShadings& shadings,
                           const BakeSettings& settings,
                           const std::function<void(int y, const MapRow& row)>& write) {
  // One MapRow is reused for every row. Each baked row is converted into it, fed to the checksums,
  // then handed to the writer with its y.
  MapRow converted(settings.width);
  RowChecksums checksums(options.checksum, settings, shadings);
  ProgressLine progress(Task(options));
  BakeRows(
      shadings, settings,
      [&](const BakedRow& row) {
        converted.From(row);
        checksums.Take(row, settings.width);
        write(row.y, converted);
      },
      progress.Reporter());
  return checksums;
}

void BakeBand(const BakeOptions& options, const BakeShadings& shadings, BakeSettings settings) {
  BandHeader header;
  // The bake identity lets assemble tell bands of different bakes apart. The saved plan lets it
  // reload the maps to write without the bake's arguments.
  header.bake = BakeIdentity(options, settings);
  header.width = settings.width;
  header.height = settings.height;
  header.index = options.tileIndex;
  header.count = options.tileCount;
  header.firstRow = BandFirstRow(options.tileIndex, options.tileCount, settings.height);
  // The row count is the gap between this band's first row and the next band's first row, so
  // neighbouring bands meet with no gap or overlap.
  header.rowCount =
      BandFirstRow(options.tileIndex + 1, options.tileCount, settings.height) - header.firstRow;
  header.colour = options.plan.NeedsColour();
  header.heights = options.plan.NeedsHeights();
  header.plan = SavePlan(options.plan);
  // The settings are narrowed to the band's rows, so only those rows are baked and the checksums
  // cover only them.
  settings.firstRow = header.firstRow;
  settings.rowCount = header.rowCount;

  OutputFile file(PathFromUtf8(options.band));
  BandWriter band(file, header);
  const RowChecksums checksums = BakeConverted(
      options, shadings, settings,
      [&](int, const MapRow& row) { band.WriteRow(row.rgb.data(), row.heights.data()); });
  // The band is finished and moved into place after the last row, and only then are the checksums
  // printed.
  band.Finish();
  MoveIntoPlace({&file});
  checksums.Print();
}

void BakeMaps(const BakeOptions& options, const BakeShadings& shadings,
              const BakeSettings& settings) {
  // The maps start with the plan's range, which is empty unless --height-range was given.
  MapFiles maps(options.plan, settings.width, settings.height, options.plan.heightRange);
  const RowChecksums checksums =
      BakeConverted(options, shadings, settings, [&](int y, const MapRow& row) {
        maps.TakeRow(y, row.rgb.data(), row.heights.data(), row.linearColour.data());
      });
  std::optional<HeightRange> range;
  {
    ProgressLine progress("spreading the heights over 16 bits");
    range = maps.Finish(progress.Reporter());
  }
  ReportHeights(options.plan, maps, range, static_cast<size_t>(settings.width) * settings.height);
  checksums.Print();
}

// The request and the outputs are checked before the host loads and before any file is opened for
// writing, so bad arguments exit without writing. For a split bake only the band file is checked
// as an output; the maps it names are checked when assemble runs.
void RunBake(BakeOptions options) {
  CheckRequest(options);
  CheckOutputs(Split(options) ? std::vector<std::filesystem::path>{PathFromUtf8(options.band)}
                              : options.plan.Files(),
               InputsOf(options.scene));
  Host host;
  host.Load(ResolvePluginFolder(options.scene.plugins));
  const bool height = options.plan.NeedsHeights();
  const bool bump = options.heightChannel == "bump";
  // The two flags say whether the bump or the displacement shader is wanted for heights; at most
  // one of them is true.
  const OpenedScene scene = OpenSceneInput(host, options.scene, {height && bump, height && !bump});
  Node* colourShader = options.plan.NeedsColour() ? scene.shaders.colour : nullptr;
  Node* heightShader = !height ? nullptr : bump ? scene.shaders.bump : scene.shaders.displacement;
  if (options.plan.NeedsColour() && !colourShader) {
    throw std::runtime_error("the colour channel of the first material holds no shader");
  }

  BakeSettings settings;
  settings.width = options.width;
  settings.height = options.height;
  settings.threads = options.threads;
  settings.surface = options.texturePlane ? BakeSurface::kTexturePlane : BakeSurface::kSphere;
  settings.sphere = ViewOf(*scene.sphereObject).sphere;
  // The scene sphere's radius is recorded in the plan that BakeMaps and BakeIdentity receive.
  // Options is a copy here, so the parsed options are not changed.
  options.plan.sphereRadius = settings.sphere.radius;

  // Shadings exist only for the channels being baked; a null pointer in BakeShadings is how
  // RowChecksums sees that a channel is absent.
  std::unique_ptr<NodeShading> colour, heights;
  if (colourShader) colour = std::make_unique<NodeShading>(*colourShader);
  if (heightShader) heights = std::make_unique<NodeShading>(*heightShader);
  const BakeShadings shadings{colour.get(), heights.get(),
                              bump ? HeightChannel::kBump : HeightChannel::kDisplacement};
  // The prepared shaders stay alive until RunBake returns, which covers the whole bake of the band
  // or the maps.
  const PreparedShaders prepared(
      {colourShader, heightShader},
      LinearRenderSetup(scene.document, ResolveThreadCount(options.threads)));
  if (Split(options)) {
    BakeBand(options, shadings, settings);
  } else {
    BakeMaps(options, shadings, settings);
  }
}

// "LOW:HIGH", two finite numbers, low below high.
std::string ParseHeightRange(const std::string& text, std::optional<HeightRange>& range) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return "expected LOW:HIGH, e.g. 0:2";
  try {
    size_t lowEnd = 0, highEnd = 0;
    const std::string lowText = text.substr(0, colon), highText = text.substr(colon + 1);
    const double low = std::stod(lowText, &lowEnd), high = std::stod(highText, &highEnd);
    if (lowEnd != lowText.size() || highEnd != highText.size()) return "expected LOW:HIGH";
    if (!std::isfinite(low) || !std::isfinite(high)) return "the ends must be finite";
    if (!(low < high)) return "the low end must lie below the high end";
    range = HeightRange{low, high};
    return "";
  } catch (const std::exception&) {
    return "expected LOW:HIGH, two numbers";
  }
}

// "I/N", two whole numbers.
std::string ParseTile(const std::string& text, int& index, int& count) {
  const size_t slash = text.find('/');
  if (slash == std::string::npos) return "expected I/N, e.g. 3/8";
  try {
    size_t indexEnd = 0, countEnd = 0;
    const std::string indexText = text.substr(0, slash), countText = text.substr(slash + 1);
    index = std::stoi(indexText, &indexEnd);
    count = std::stoi(countText, &countEnd);
    if (indexEnd != indexText.size() || countEnd != countText.size()) return "expected I/N";
    if (count < 1) return "the number of bands must be at least 1";
    return "";
  } catch (const std::exception&) {
    return "expected I/N, two whole numbers";
  }
}

const char kBakeFooter[] =
    "Texel (x, y) of a W x H map stands for the texture position ((x + 0.5) / W, (y + 0.5) / H): "
    "u across, v down, so the top row lies by the v = 0 pole. The bake samples the sphere's "
    "surface there: the point at that longitude and latitude of the scene's sphere object (its "
    "radius and matrix; without a scene, the default sphere of radius 100), handed to the shader "
    "as a hit, with the texture position the renderer's UV mapping gives it. Wrapped on a sphere "
    "with that mapping, the colour map shows the planet `verdanta render` shows: its left and "
    "right columns meet without a seam, and the rows by a pole close in on the pole's colour. "
    "--texture-plane samples the texture positions without a hit instead, as the host's "
    "material preview does: that map neither wraps nor matches a render.\n"
    "A texture sees each point head-on, where the planet's atmosphere child answers the "
    "face-on end of its edge gradient: black for the default atmosphere, so the colour map "
    "holds no rim glow (a render adds it at the rim).\n"
    "The colour map holds the colour channel's shader, linear colour clamped to 0..1 and "
    "encoded as 8-bit sRGB; a name ending in .pfm gives a float map of the linear colour, "
    "unclamped. Height maps hold the grey height that the --height-channel's "
    "shader answers there (on the sphere the bump channel's height is the mean of its four "
    "sub-samples, as `verdanta render --channel bump` shows it): a name ending in .exr gives "
    "32-bit float OpenEXR with the exact heights (one channel, Y), .pfm a float map of "
    "them; any other name a 16-bit "
    "grey PNG onto whose 0..65535 the baked heights are spread from the lowest to the highest, "
    "or --height-range LOW:HIGH (heights outside clamped, with a warning). The range is printed "
    "and stored in the PNG as the text HeightRange, LOW:HIGH.\n"
    "The normal map is a tangent-space normal map in the OpenGL convention (red +u to the east, "
    "green up the map towards the v = 0 pole, blue out of the surface; 8-bit, (n + 1) / 2), "
    "from the slopes of the heights on the sphere, a height of 1 standing for --normal-strength "
    "object units.\n"
    "Rows are written as they are baked, so memory stays small at any size. A split bake: "
    "--tile I/N --band FILE bakes band I of N (rows from (I - 1) * H / N up to I * H / N) into "
    "FILE, and `verdanta assemble` joins the bands into the maps named here, the same byte for "
    "byte as a bake in one piece.\n"
    "Without SCENE the default planet is baked, set up as `verdanta render --help` tells; --set "
    "and --preset edit it the same way.\n"
    "Bad arguments, scenes or presets exit non-zero with a one-line reason; the maps are all "
    "written whole, or none is (an interrupt included), and none replaces a file the bake "
    "reads.\n";

// Each option writes into the shared options, which the callbacks capture, so they outlive this
// function and reach RunBake once parsing succeeds. The two option functions parse their text at
// once and throw CLI::ValidationError naming the option, so a bad --height-range or --tile gives a
// one-line parse error.
void AddBakeCommand(CLI::App& app) {
  auto options = std::make_shared<BakeOptions>();
  CLI::App* command = app.add_subcommand(
      "bake", "Bake equirectangular colour, height and normal maps of the planet's surface");
  AddSceneInputOptions(*command, options->scene);
  command->add_option("--colour-map,--colour", options->plan.colour,
                      "8-bit sRGB PNG of the colour channel; FILE.pfm for a float map of the "
                      "linear colour");
  command->add_option("--height-map", options->plan.heights,
                      "Height map: FILE.exr for 32-bit float OpenEXR, FILE.pfm for a float "
                      "map, else a 16-bit grey PNG; may be repeated");
  command->add_option("--normal-map", options->plan.normal,
                      "Tangent-space normal map PNG (OpenGL convention, see below)");
  command
      ->add_option("--height-channel", options->heightChannel,
                   "Channel whose shader answers the heights, in that channel")
      ->check(CLI::IsMember({"bump", "displacement"}))
      ->capture_default_str();
  command->add_option_function<std::string>(
      "--height-range",
      [options](const std::string& text) {
        const std::string problem = ParseHeightRange(text, options->plan.heightRange);
        if (!problem.empty()) throw CLI::ValidationError("--height-range", problem);
      },
      "LOW:HIGH: the heights that map onto 0 and 65535 in a 16-bit PNG; default: the lowest and "
      "highest baked");
  command
      ->add_option("--normal-strength", options->plan.normalStrength,
                   "Object units that a height of 1 stands for in the normal map")
      ->check(CLI::Range(0.0, 1e6))
      ->capture_default_str();
  command->add_flag("--texture-plane", options->texturePlane,
                    "Sample the texture plane without a hit, as a material preview does");
  command->add_option("--width", options->width, "Map width in texels")
      ->check(CLI::Range(1, kMaxMapSide))
      ->capture_default_str();
  command->add_option("--height", options->height, "Map height in texels")
      ->check(CLI::Range(1, kMaxMapSide))
      ->capture_default_str();
  command->add_option("--threads", options->threads, "Bake threads; 0: one per core")
      ->check(CLI::Range(0, kMaxThreads))
      ->capture_default_str();
  command->add_option_function<std::string>(
      "--tile",
      [options](const std::string& text) {
        const std::string problem = ParseTile(text, options->tileIndex, options->tileCount);
        if (!problem.empty()) throw CLI::ValidationError("--tile", problem);
      },
      "I/N: bake only band I of N bands of rows (1 to N), into --band FILE");
  command->add_option("--band", options->band,
                      "Band file of a split bake, for `verdanta assemble`");
  command->add_flag("--checksum", options->checksum,
                    "Print a checksum of each map's exact 64-bit values (of the band's rows "
                    "with --tile): builds that compute the same bits print the same");
  command->footer(kBakeFooter);
  command->callback([options] { RunBake(*options); });
}

// A namespace-scope object, constructed during static initialization, so the command is registered
// before the command line is parsed.
const CommandRegistrar registrar("bake", AddBakeCommand);

}  // namespace

}  // namespace standin
