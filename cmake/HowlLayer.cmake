# The standard headers most sources include. Precompiled, they are parsed once per target instead of
# once per source, a quarter of a library's compile time: always in the test suites, and in the
# sanitizer builds, which only CI builds and which compile slowest, in the sources too. The dev build
# compiles each source with what it includes itself, so that a missing include shows there; the
# optimised build neither, where GCC 12 at -O3 reports false overflows in std::string's inlined
# copies once the headers come precompiled.
set(HOWL_COMMON_HEADERS <algorithm> <cmath> <cstdint> <functional> <map> <memory> <optional> <stdexcept>
  <string> <string_view> <vector>)
set(HOWL_PRECOMPILE_SOURCES OFF)
if(HOWL_SANITIZE OR HOWL_TSAN)
  set(HOWL_PRECOMPILE_SOURCES ON)
endif()

# howl_layer(NAME DEPS...): one library per folder of src/, built from every source in it (nested
# folders included). A layer without sources yet is an interface library with the include path.
function(howl_layer name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${ARGN})
    if(HOWL_PRECOMPILE_SOURCES)
      target_precompile_headers(${name} PRIVATE ${HOWL_COMMON_HEADERS})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# howl_tests(NAME DEPS... [THREADS FILTER]): the GoogleTest binary of tests/NAME, each test registered
# with CTest. FILTER (a GoogleTest filter, "Suite.*:Other.Test") names the tests that start a thread or a
# worker: they carry the CTest label `threads`, which the thread sanitizer's preset runs.
function(howl_tests name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "THREADS" "")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_include_directories(${name}_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name}_tests PRIVATE ${arg_UNPARSED_ARGUMENTS} GTest::gtest GTest::gmock GTest::gtest_main)
  # GoogleTest and GoogleMock are half the compile time of a test file: parse them once per suite.
  target_precompile_headers(${name}_tests PRIVATE <gtest/gtest.h> <gmock/gmock.h> ${HOWL_COMMON_HEADERS})
  # CTest names are the GoogleTest names (the cases of parameterised suites are named by their
  # instantiation, tests/support/CaseNames.h), without the printed parameter appended.
  set(properties)
  set(environment)
  if(name STREQUAL "app")
    # The command-line tests run the built `howl`; no other suite needs it built first.
    add_dependencies(${name}_tests howl)
    set(environment ENVIRONMENT "HOWL_BIN=$<TARGET_FILE:howl>")
    set(properties PROPERTIES ${environment})
  endif()
  if(arg_THREADS)
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES TEST_FILTER "${arg_THREADS}"
      PROPERTIES LABELS threads ${environment})
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES TEST_FILTER "-${arg_THREADS}"
      ${properties})
  else()
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES ${properties})
  endif()
endfunction()
