// Reading a trace of host operations (call_trace.h) in tests: which operations ran, how
// often, and the numbers a module handed to them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/controls/call_trace.h"

namespace standin {

std::vector<std::string> Operations(const std::vector<TraceEntry>& trace);
long CountOf(const std::vector<TraceEntry>& trace, const std::string& operation);
bool Contains(const std::vector<TraceEntry>& trace, const std::string& operation,
              const std::string& arguments);
// Each entry as "Operation: arguments".
std::vector<std::string> TraceLines(const std::vector<TraceEntry>& trace);

// One noise lookup of the trace: the point, then the numbers traced after it.
struct NoiseLookup {
  std::string operation;  // NoiseFbm, NoiseSample, NoiseRidged
  Vector3 point;
  std::vector<double> numbers;  // NoiseSample: type, octaves; NoiseFbm: octaves;
                                // NoiseRidged: octaves, offset, gain
};

std::vector<NoiseLookup> NoiseLookups(const std::vector<TraceEntry>& trace);
// The first NoiseSample of `type`; fails the test when there is none.
NoiseLookup TypedLookup(const std::vector<NoiseLookup>& lookups, int32_t type);
// The last number of every entry of `operation`, e.g. the positions of CalcGradientPixel.
std::vector<double> LastNumbers(const std::vector<TraceEntry>& trace, const std::string& operation);

}  // namespace standin
