// Bake throughput of the default planet through the loaded module, on the sphere's surface:
// colour texels, and height texels of the bump channel (four sub-samples each), at one and two
// threads. The rows are handed on as the command hands them to its encoders, but not encoded.
#include <benchmark/benchmark.h>

#include "bench/default_planet.h"
#include "standin/render/bake.h"
#include "standin/render/node_shading.h"
#include "standin/render/prepared_shaders.h"

namespace {

using namespace standin;

void BakeDefaultPlanet(benchmark::State& state, bool colour) {
  const DefaultPlanet planet;
  const ChannelShaders& shaders = planet.shaders;
  BakeSettings settings;
  // Rows enough that the last, where one thread waits for the other, weigh little.
  settings.width = 256;
  settings.height = 128;
  settings.threads = static_cast<int>(state.range(0));
  settings.sphere = planet.view.sphere;
  Node* shader = colour ? shaders.colour : shaders.bump;
  const PreparedShaders prepared({shader}, LinearRenderSetup(planet.document, settings.threads));
  const NodeShading shading(*shader);
  const BakeShadings shadings{colour ? &shading : nullptr, colour ? nullptr : &shading,
                              HeightChannel::kBump};
  for (auto _ : state) {
    BakeRows(shadings, settings, [](const BakedRow& row) {
      benchmark::DoNotOptimize(row.colour);
      benchmark::DoNotOptimize(row.heights);
    });
  }
  state.counters["texels"] =
      benchmark::Counter(static_cast<double>(settings.width) * settings.height * state.iterations(),
                         benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BakeDefaultPlanet, colour, true)->Apply(OneAndTwoThreads);
BENCHMARK_CAPTURE(BakeDefaultPlanet, height, false)->Apply(OneAndTwoThreads);

}  // namespace
