// Reading JSON input costs time in proportion to its length, whatever its shape: an array of
// n objects, the shape that made the parser's callback rescan the array after every object,
// must fit O(n).
#include <benchmark/benchmark.h>

#include <string>

#include "standin/resources/json_reader.h"

namespace {

std::string ArrayOfObjects(int64_t count) {
  std::string text = "[";
  for (int64_t i = 0; i < count; ++i) {
    text += (i ? ",{\"i\":" : "{\"i\":") + std::to_string(i) + "}";
  }
  return text + "]";
}

void ParseArrayOfObjects(benchmark::State& state) {
  const std::string text = ArrayOfObjects(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(standin::ParseJsonText(text, "bench.json"));
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ParseArrayOfObjects)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 18)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
