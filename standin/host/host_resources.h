// A module's resource folder as the host serves it: HostResource* is a ResourceFolder*.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/host_abi.h"

namespace standin {

// Null when the folder cannot be loaded; the reason then goes to the host's own log.
HostResource* ResourceLoad(const char* folder) noexcept;
// "" when missing, and then the host's log says which string the module lacks.
const char* ResourceString(HostResource* resources, int32_t id) noexcept;
void ResourceFree(HostResource* resources) noexcept;

// The description library, whose registration says in the host's log why it failed.
const DescriptionLibrary& HostDescriptionLibraryTable();

size_t LiveResourceCount();  // loaded and not yet freed

}  // namespace standin
