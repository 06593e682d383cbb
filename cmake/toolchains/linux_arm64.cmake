# Linux arm64 from this machine with clang and lld, the compiler family and flags the macOS
# module is built with, against Debian's arm64 libraries (multiarch). Its programs run under
# qemu-user: this is where arm64 code runs before it ships.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(VERDANTA_ARM64_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${VERDANTA_ARM64_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${VERDANTA_ARM64_TRIPLE})
set(CMAKE_LIBRARY_ARCHITECTURE ${VERDANTA_ARM64_TRIPLE})
set(CMAKE_AR llvm-ar CACHE FILEPATH "")
set(CMAKE_RANLIB llvm-ranlib CACHE FILEPATH "")
set(CMAKE_EXE_LINKER_FLAGS_INIT -fuse-ld=lld)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -fuse-ld=lld)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -fuse-ld=lld)

# Only the arm64 libraries: the machine's own would link but not run.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake)

# Debian's GoogleTest package is for this machine; its sources build for arm64.
set(VERDANTA_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../scripts/qemu_run.sh)
