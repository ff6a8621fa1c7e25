# Helpers that register a module library, its GoogleTest executable and its benchmarks.
# Sources are collected from the module's folder, so adding a file needs no edit here.

set(VELO_WARNINGS -Wall -Wextra -Wpedantic)

# velo_module(<Name> [DEPS <targets>...] [PRIVATE_DEPS <targets>...])
# Builds src/<Name>/*.cpp into a static library <Name>, include root src/.
function(velo_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_compile_options(${name} PRIVATE ${VELO_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    target_compile_definitions(${name} PRIVATE
      VELO_RESOURCES_DIR="${VELO_RESOURCES_DIR}")
  else()
    # Header-only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
  endif()
endfunction()

# velo_module_tests(<Name> [DEPS <targets>...])
# Builds tests/<Name>/*.cpp into <Name>Tests and registers every test with CTest.
function(velo_module_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  set(target ${name}Tests)
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${VELO_WARNINGS})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${target} PRIVATE ${name} ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    VELO_FIXTURES_DIR="${VELO_FIXTURES_DIR}"
    VELO_RESOURCES_DIR="${VELO_RESOURCES_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# velo_module_bench(<Name> [DEPS <targets>...])
# Builds bench/<Name>/*.cpp into <Name>Bench (Google Benchmark; never run by the tests).
function(velo_module_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  set(target ${name}Bench)
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${VELO_WARNINGS})
  target_link_libraries(${target} PRIVATE ${name} ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${target} PRIVATE VELO_RESOURCES_DIR="${VELO_RESOURCES_DIR}")
endfunction()
