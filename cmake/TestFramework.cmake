# GoogleTest: the installed package, or, where none fits the target (a cross build), built here
# from the sources that Debian ships.
set(VERDANTA_GTEST_SOURCE_DIR "" CACHE PATH "GoogleTest sources to build instead of finding it")

if(VERDANTA_GTEST_SOURCE_DIR)
  set(INSTALL_GTEST OFF)
  add_subdirectory(${VERDANTA_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# Under an emulator, test programs are listed at build time through it: have it ready before
# the first one (a new Wine prefix takes a while to make), and give the listing more time than
# GoogleTest's five seconds, which a busy machine can take to start an emulated program.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} COMMAND_ERROR_IS_FATAL ANY)
  function(gtest_discover_tests)
    _gtest_discover_tests(${ARGV} DISCOVERY_TIMEOUT 120)
  endfunction()
endif()

# A test program of GoogleTest cases, registered with CTest:
#   verdanta_add_test(<target> SOURCES ... [LIBRARIES ...] [DEPENDS ...] [PREFIX <prefix>]
#                     [CONCURRENCY <filter>])
# LIBRARIES are linked besides GoogleTest's main; DEPENDS are built first (modules, programs the
# tests run). CONCURRENCY names, as a GoogleTest filter ("*" for all), the cases that run many
# threads at once: they carry the label the ThreadSanitizer build runs.
function(verdanta_add_test target)
  cmake_parse_arguments(PARSE_ARGV 1 test "" "PREFIX;CONCURRENCY" "SOURCES;LIBRARIES;DEPENDS")
  add_executable(${target} ${test_SOURCES})
  target_link_libraries(${target} PRIVATE ${test_LIBRARIES} GTest::gtest_main)
  foreach(dependency ${test_DEPENDS})
    if(TARGET ${dependency})
      add_dependencies(${target} ${dependency})
    endif()
  endforeach()
  set(discover ${target} TEST_PREFIX "${test_PREFIX}")
  if(NOT test_CONCURRENCY)
    gtest_discover_tests(${discover})
  elseif(test_CONCURRENCY STREQUAL "*")
    gtest_discover_tests(${discover} PROPERTIES LABELS concurrency)
  else()
    gtest_discover_tests(${discover} TEST_FILTER "-${test_CONCURRENCY}")
    gtest_discover_tests(${discover} TEST_FILTER "${test_CONCURRENCY}" PROPERTIES LABELS concurrency)
  endif()
endfunction()
