// What a new node holds: every parameter's default, the terrain gradient and the height spline.
#pragma once

#include "host/host_abi.h"

namespace verdanta {

// The float, integer and colour defaults of the parameter table, in its order.
void StoreDefaultValues(HostContainer* settings);
// Each is skipped when the host cannot make the gradient or the curve.
void StoreDefaultGradient(HostContainer* settings);
void StoreDefaultSpline(HostContainer* settings);

}  // namespace verdanta
