// What the fuzz targets share: the built module loaded once for the whole run, as the command
// line loads it, and the way a target reports a property that did not hold.
#pragma once

#include <memory>
#include <string>

#include "standin/host/host.h"
#include "standin/scene/document.h"

namespace standin {

Host& FuzzHost();  // loaded on first use, kept until the process ends

// A fresh planet scene, as `verdanta render` makes the default planet.
std::unique_ptr<Document> FuzzPlanet();

// Ends the run at once with `what` on stderr, so that libFuzzer keeps the input.
[[noreturn]] void FuzzFailure(const std::string& what);

}  // namespace standin
