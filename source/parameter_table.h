// Every parameter of the shader, once: Init's defaults, the panel's hide and enable lists and
// the terrain the channel buttons copy are all made from this table, and the description in
// res/ declares the same ids, names, value types, groups and defaults (a test holds them
// together). The ids and value types are stored with every scene, so they never change.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "host/host_abi.h"

namespace verdanta {

// The groups of the panel, as the description numbers them.
enum ParameterGroup : int32_t {
  kTerrainGroup = 1001,
  kHeightGroup = 1002,
  kAtmosphereGroup = 1003,
  kCloudGroup = 1004,
  kIceGroup = 1005,
  kChannelGroup = 1006
};

// The lists a parameter belongs to.
enum ParameterList : uint32_t {
  kNoList = 0,
  // In the bump and displacement channels the shader answers a height, so the parameters
  // that only colour it are hidden there, and most of them disabled.
  kHiddenWhenPlaced = 1,
  kDisabledWhenPlaced = 2,
  kColourOnly = kHiddenWhenPlaced | kDisabledWhenPlaced,
  kHeightOnly = 4,  // hidden and disabled everywhere else
  kTerrain = 8,     // brought into line in a copy already in a channel
};

// A value type with its default. Gradients and splines are made by Init; buttons hold none.
struct ParameterValue {
  int32_t type;  // DATA_TYPE_*
  double number;
  int32_t integer;
  Vector3 color;
};

constexpr ParameterValue Float(double number) {
  return {DATA_TYPE_FLOAT, number, 0, {0, 0, 0}};
}
constexpr ParameterValue Int32(int32_t integer) {
  return {DATA_TYPE_INT32, 0.0, integer, {0, 0, 0}};
}
constexpr ParameterValue Color(double r, double g, double b) {
  return {DATA_TYPE_COLOR, 0.0, 0, {r, g, b}};
}
constexpr ParameterValue MadeByInit(int32_t type) {
  return {type, 0.0, 0, {0, 0, 0}};
}
constexpr ParameterValue Button() {
  return {DATA_TYPE_BUTTON, 0.0, 0, {0, 0, 0}};
}

// Init stores the plain defaults in this order; the panel and the buttons walk it in order.
#define VERDANTA_PARAMETERS(X)                                                                     \
  X(VERDANTA_TERRAIN_SCALE, 5001, Float(0.5), kTerrainGroup, kTerrain)                             \
  X(VERDANTA_TERRAIN_ROUGHNESS, 5002, Float(0.3), kTerrainGroup, kTerrain)                         \
  X(VERDANTA_TERRAIN_LACUNARITY, 5003, Float(0.5), kTerrainGroup, kTerrain)                        \
  X(VERDANTA_TERRAIN_DETAIL, 5004, Float(0.0), kTerrainGroup, kTerrain)                            \
  X(VERDANTA_SEED, 5005, Int32(123), kTerrainGroup, kTerrain)                                      \
  X(VERDANTA_ICE_V0_SIZE, 5301, Float(0.1), kIceGroup, kNoList)                                    \
  X(VERDANTA_ICE_V0_AMOUNT, 5302, Float(0.2), kIceGroup, kNoList)                                  \
  X(VERDANTA_ICE_V1_SIZE, 5303, Float(0.2), kIceGroup, kNoList)                                    \
  X(VERDANTA_ICE_V1_AMOUNT, 5304, Float(0.2), kIceGroup, kNoList)                                  \
  X(VERDANTA_ICE_THRESHOLD, 5305, Float(0.35), kIceGroup, kNoList)                                 \
  X(VERDANTA_CHILD_COLOR, 5101, Color(0.8412, 0.898, 0.9272), kAtmosphereGroup, kHiddenWhenPlaced) \
  X(VERDANTA_TERRAIN_GRADIENT, 5000, MadeByInit(DATA_TYPE_GRADIENT), kTerrainGroup,                \
    kColourOnly | kTerrain)                                                                        \
  X(VERDANTA_CHILD_STRENGTH, 5102, Float(0.75), kAtmosphereGroup, kColourOnly)                     \
  X(VERDANTA_CHILD_FALLOFF, 5103, Float(0.5), kAtmosphereGroup, kColourOnly)                       \
  X(VERDANTA_CLOUD_NOISE, 5104, Int32(NOISE_TYPE_BILLOW), kCloudGroup, kColourOnly)                \
  X(VERDANTA_CLOUD_COVERAGE, 5105, Float(0.0), kCloudGroup, kColourOnly)                           \
  X(VERDANTA_CLOUD_INTENSITY, 5106, Float(0.25), kCloudGroup, kColourOnly)                         \
  X(VERDANTA_CLOUD_SCALE, 5107, Float(1.0), kCloudGroup, kColourOnly)                              \
  X(VERDANTA_HEIGHT_SPLINE, 5006, MadeByInit(DATA_TYPE_SPLINE), kHeightGroup, kHeightOnly)         \
  X(VERDANTA_COPY_TO_BUMP, 3002, Button(), kChannelGroup, kDisabledWhenPlaced)                     \
  X(VERDANTA_COPY_TO_DISPLACEMENT, 3001, Button(), kChannelGroup, kDisabledWhenPlaced)

struct Parameter {
  int32_t id;
  const char* name;  // as the description names it
  ParameterValue value;
  int32_t group;
  uint32_t lists;

  bool In(uint32_t list) const { return (lists & list) == list; }
};

inline constexpr Parameter kParameters[] = {
#define VERDANTA_PARAMETER_ROW(name, id, value, group, lists) {id, #name, value, group, lists},
    VERDANTA_PARAMETERS(VERDANTA_PARAMETER_ROW)
#undef VERDANTA_PARAMETER_ROW
};

constexpr const Parameter* FindParameter(int32_t id) {
  for (const Parameter& parameter : kParameters) {
    if (parameter.id == id) return &parameter;
  }
  return nullptr;
}

}  // namespace verdanta

// The parameter ids, global as the host's own ids are.
enum VerdantaParameterId : int32_t {
#define VERDANTA_PARAMETER_ID(name, id, value, group, lists) name = id,
  VERDANTA_PARAMETERS(VERDANTA_PARAMETER_ID)
#undef VERDANTA_PARAMETER_ID
};
