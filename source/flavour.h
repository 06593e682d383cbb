// The two builds of the module differ here and nowhere else.
#pragma once

#include <stdint.h>

#include "host/host_abi.h"
#include "source/seed_offsets.h"

namespace verdanta {

#if defined(VERDANTA_FLAVOUR_WINDOWS) == defined(VERDANTA_FLAVOUR_MACOS)
#error "Define exactly one of VERDANTA_FLAVOUR_WINDOWS and VERDANTA_FLAVOUR_MACOS"
#endif

#if defined(VERDANTA_FLAVOUR_WINDOWS)
// The flavour name written into g_maxon; the tests look it up in their own table to find what this
// build promises.
inline constexpr const char* kFlavourName = "windows";
// InitModule refuses a host whose interface record reports an older API version than this, and
// RegisterVerdantaShader passes the same value to PluginRegister.
inline constexpr int32_t kRequiredApiVersion = HOST_API_VERSION_2026_2;
inline constexpr OffsetDrawOrder kOffsetDrawOrder = OffsetDrawOrder::kFirstAndLastSwapped;
#else
inline constexpr const char* kFlavourName = "macos";
inline constexpr int32_t kRequiredApiVersion = HOST_API_VERSION_2026_0;
inline constexpr OffsetDrawOrder kOffsetDrawOrder = OffsetDrawOrder::kInOrder;
#endif

}  // namespace verdanta
