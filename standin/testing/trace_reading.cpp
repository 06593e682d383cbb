/*
 * Turns a recorded trace of host operations into forms a test can check: operation names, counts,
 * exact membership, printable lines and parsed noise lookups. Noise entries are split by
 * ArgumentsOf into a leading parenthesised vector and the numbers after it, which VectorOf and
 * NumberOf parse. TypedLookup and LastNumbers then pick values from those parsed results.
 */
#include "standin/testing/trace_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace standin {

namespace {

// The arguments of a trace entry, split at the commas outside a vector's parentheses.
std::vector<std::string> ArgumentsOf(const std::string& text) {
  std::vector<std::string> arguments;
  std::string current;
  // Depth counts open parentheses, so a comma inside a vector does not split it: "(1, 2, 3), 4,
  // 0.5" gives "(1, 2, 3)", "4" and "0.5".
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth == 0) {
      arguments.push_back(current);
      current.clear();
      // Skips the one space after a separating comma, so no argument starts with a space.
      if (i + 1 < text.size() && text[i + 1] == ' ') ++i;
      continue;
    }
    current += c;
  }
  // A trailing separator leaves current empty, so no empty last argument is added.
  if (!current.empty()) arguments.push_back(current);
  return arguments;
}

Vector3 VectorOf(const std::string& text) {
  Vector3 vector{0, 0, 0};
  // Needs exactly the "(x, y, z)" form; on a mismatch the test is marked failed but goes on, and
  // any component not parsed stays 0.
  if (std::sscanf(text.c_str(), "(%lf, %lf, %lf)", &vector.x, &vector.y, &vector.z) != 3) {
    ADD_FAILURE() << "not a traced vector: " << text;
  }
  return vector;
}

double NumberOf(const std::string& text) {
  // With no end pointer, text that is not a number gives 0 and no failure.
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace

std::vector<std::string> Operations(const std::vector<TraceEntry>& trace) {
  std::vector<std::string> operations;
  for (const TraceEntry& entry : trace) operations.push_back(entry.operation);
  return operations;
}

long CountOf(const std::vector<TraceEntry>& trace, const std::string& operation) {
  return std::count_if(trace.begin(), trace.end(),
                       [&](const TraceEntry& entry) { return entry.operation == operation; });
}

bool Contains(const std::vector<TraceEntry>& trace, const std::string& operation,
              const std::string& arguments) {
  return std::any_of(trace.begin(), trace.end(), [&](const TraceEntry& entry) {
    // Arguments must match the traced text exactly, spaces included.
    return entry.operation == operation && entry.arguments == arguments;
  });
}

std::vector<std::string> TraceLines(const std::vector<TraceEntry>& trace) {
  std::vector<std::string> lines;
  for (const TraceEntry& entry : trace) lines.push_back(entry.operation + ": " + entry.arguments);
  return lines;
}

std::vector<NoiseLookup> NoiseLookups(const std::vector<TraceEntry>& trace) {
  std::vector<NoiseLookup> lookups;
  for (const TraceEntry& entry : trace) {
    if (entry.operation != "NoiseFbm" && entry.operation != "NoiseSample" &&
        entry.operation != "NoiseRidged") {
      continue;
    }
    std::vector<std::string> arguments = ArgumentsOf(entry.arguments);
    // For a NoiseSample traced as "(1, 2, 3), 4, 6", the point is (1, 2, 3) and the numbers are
    // {4, 6}.
    NoiseLookup lookup{entry.operation, VectorOf(arguments.front()), {}};
    for (size_t i = 1; i < arguments.size(); ++i) lookup.numbers.push_back(NumberOf(arguments[i]));
    lookups.push_back(lookup);
  }
  return lookups;
}

NoiseLookup TypedLookup(const std::vector<NoiseLookup>& lookups, int32_t type) {
  for (const NoiseLookup& lookup : lookups) {
    // at(0) throws if a NoiseSample carries no numbers; the type is compared exactly as a double.
    if (lookup.operation == "NoiseSample" && lookup.numbers.at(0) == type) return lookup;
  }
  ADD_FAILURE() << "no NoiseSample of type " << type;
  // After the failure the test gets a value-initialized lookup: an empty operation, a zero point
  // and no numbers.
  return {};
}

std::vector<double> LastNumbers(const std::vector<TraceEntry>& trace,
                                const std::string& operation) {
  std::vector<double> numbers;
  for (const TraceEntry& entry : trace) {
    if (entry.operation == operation) {
      // Keeps trace order; the earlier arguments of each entry are ignored.
      numbers.push_back(NumberOf(ArgumentsOf(entry.arguments).back()));
    }
  }
  return numbers;
}

}  // namespace standin
