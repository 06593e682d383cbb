#include "standin/host/shared_library.h"

#include "standin/host/host_error.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#if defined(__linux__)
#include <elf.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#endif

namespace standin {

#if defined(_WIN32)

SharedLibrary::SharedLibrary(const std::filesystem::path& file) {
  handle = LoadLibraryW(file.wstring().c_str());
  if (!handle) {
    throw HostError("cannot load module '" + file.string() + "': error " +
                    std::to_string(GetLastError()));
  }
}

SharedLibrary::~SharedLibrary() {
  FreeLibrary(static_cast<HMODULE>(handle));
}

void* SharedLibrary::Symbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

#else

namespace {

#if defined(__linux__)

std::string End(uint64_t offset, uint64_t size) {
  return "end at byte " + std::to_string(offset + size);
}

// The loader maps each segment straight from the file, and touching a page past the end of a
// file cut short kills the process with SIGBUS; such a file is refused before it is loaded.
// Anything else wrong with the headers the loader reports itself.
void RequireWholeSegments(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  Elf64_Ehdr header{};
  std::error_code error;
  const uint64_t fileSize = std::filesystem::file_size(file, error);
  if (error || !stream.read(reinterpret_cast<char*>(&header), sizeof header) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_phentsize != sizeof(Elf64_Phdr)) {
    return;
  }
  const std::string cutShort =
      "module '" + file.string() + "' is cut short (" + std::to_string(fileSize) + " bytes): its ";
  const uint64_t headersSize = uint64_t{header.e_phnum} * sizeof(Elf64_Phdr);
  if (header.e_phoff > fileSize || headersSize > fileSize - header.e_phoff) {
    throw HostError(cutShort + "program headers " + End(header.e_phoff, headersSize));
  }
  stream.seekg(static_cast<std::streamoff>(header.e_phoff));
  for (int index = 0; index < header.e_phnum; ++index) {
    Elf64_Phdr segment{};
    if (!stream.read(reinterpret_cast<char*>(&segment), sizeof segment)) return;
    if (segment.p_offset > fileSize || segment.p_filesz > fileSize - segment.p_offset) {
      throw HostError(cutShort + "segment " + std::to_string(index) + " would " +
                      End(segment.p_offset, segment.p_filesz));
    }
  }
}

#else

void RequireWholeSegments(const std::filesystem::path&) {}

#endif

}  // namespace

SharedLibrary::SharedLibrary(const std::filesystem::path& file) {
  RequireWholeSegments(file);
  // Local symbols: two modules never see each other's, and closing really unloads.
  handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    throw HostError("cannot load module '" + file.string() + "': " + dlerror());
  }
}

SharedLibrary::~SharedLibrary() {
  dlclose(handle);
}

void* SharedLibrary::Symbol(const char* name) const {
  return dlsym(handle, name);
}

#endif

}  // namespace standin
