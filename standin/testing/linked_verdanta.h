// The Verdanta module linked into a test program, for the module's own tests: driven through
// a Host like a loaded module, with its resource folder the project's res/.
#pragma once

#include "standin/host/loaded_module.h"

namespace standin {

LinkedModule LinkedVerdanta();

}  // namespace standin
