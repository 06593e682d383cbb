// What the preset and --set targets share: the default planet's shader, and the checks on
// what an edit leaves in it.
#pragma once

#include "standin/scene/node.h"

namespace standin {

// The same node for every input, with the values its Init stored.
Node& FreshPlanetShader();

// A refused edit leaves the shader with those values.
void RequireUnchanged(const Node& planet);

// What an edit leaves saves as a preset that gives the same shader again.
void RequirePresetRoundTrip(const Node& planet);

}  // namespace standin
