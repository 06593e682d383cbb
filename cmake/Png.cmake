# libpng: the installed package, or, where none fits the target (the Windows cross build),
# built here from the sources Debian ships, which scripts/setup.sh unpacks.
set(VERDANTA_PNG_SOURCE_DIR "" CACHE PATH "libpng sources to build instead of finding it")

if(NOT VERDANTA_PNG_SOURCE_DIR)
  find_package(PNG REQUIRED)
  return()
endif()

find_package(ZLIB REQUIRED)
set(PNG_SHARED OFF CACHE BOOL "" FORCE)
set(PNG_STATIC ON CACHE BOOL "" FORCE)
set(PNG_EXECUTABLES OFF CACHE BOOL "" FORCE)
set(PNG_TESTS OFF CACHE BOOL "" FORCE)
set(SKIP_INSTALL_ALL ON)
add_subdirectory(${VERDANTA_PNG_SOURCE_DIR} ${CMAKE_BINARY_DIR}/libpng EXCLUDE_FROM_ALL)
# Its own code, its own warnings: this project's are errors.
set_property(TARGET png_static PROPERTY COMPILE_OPTIONS -w -ffp-contract=off)
target_include_directories(png_static INTERFACE ${VERDANTA_PNG_SOURCE_DIR}
                                                ${CMAKE_BINARY_DIR}/libpng)
add_library(PNG::PNG ALIAS png_static)
