# Helpers that register a module library, its GoogleTest executable and its benchmarks.
# Sources are collected from the module's folder, so adding a file needs no edit here.

set(VELO_WARNINGS -Wall -Wextra -Wpedantic)

# Every call below records what it declares; velo_write_declared_dependencies() writes the
# record for the include check (scripts/check_module_dependencies.py). A module's DEPS are the
# only place its dependencies are named.
define_property(GLOBAL PROPERTY VELO_DECLARED_DEPENDENCIES
  BRIEF_DOCS "Declared dependencies of modules, tests and benchmarks"
  FULL_DOCS "Lines \"<kind> <Module> <deps...>\" for the include check.")

function(velo_declare kind name)
  list(JOIN ARGN " " deps)
  set_property(GLOBAL APPEND_STRING PROPERTY VELO_DECLARED_DEPENDENCIES "${kind} ${name} ${deps}\n")
endfunction()

function(velo_write_declared_dependencies file)
  get_property(lines GLOBAL PROPERTY VELO_DECLARED_DEPENDENCIES)
  file(CONFIGURE OUTPUT "${file}" CONTENT "${lines}")
endfunction()

# The folder of the calling CMakeLists.txt under <top>/ (src, tests or bench), for the check:
# a module may sit in a folder inside another module's folder (src/Velorametrics/Core).
function(velo_declare_folder kind name top)
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}/${top}" "${CMAKE_CURRENT_SOURCE_DIR}")
  velo_declare(${kind} ${name} ${folder})
endfunction()

# velo_module(<Name> [QT_FREE] [DEPS <targets>...] [PRIVATE_DEPS <targets>...]
#             [QT_FREE_FILES <file name patterns>...])
# Builds the *.cpp files of the calling folder (src/<Name>/, or a folder inside another module's
# folder such as src/Velorametrics/Core/) into a static library <Name>, include root src/.
# QT_FREE: the module and its tests include no Qt header, neither directly nor through the
# headers they include, and declare no Qt6:: target (the include check enforces it).
# QT_FREE_FILES: the files of a Qt module whose names match include no Qt either (the check
# enforces it), such as its view models.
function(velo_module name)
  cmake_parse_arguments(ARG "QT_FREE" "" "DEPS;PRIVATE_DEPS;QT_FREE_FILES" ${ARGN})
  velo_declare(module ${name} ${ARG_DEPS})
  velo_declare(module-private ${name} ${ARG_PRIVATE_DEPS})
  velo_declare_folder(module-dir ${name} src)
  if(ARG_QT_FREE)
    velo_declare(module-flags ${name} QT_FREE)
  endif()
  if(ARG_QT_FREE_FILES)
    velo_declare(module-qt-free-files ${name} ${ARG_QT_FREE_FILES})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_compile_options(${name} PRIVATE ${VELO_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    # Header-only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
  endif()
endfunction()

# The main() shared by every test executable (tests/TestMain.cpp) and by every benchmark
# (bench/BenchMain.cpp): both call initialization::initialize() first.
function(velo_runner_main target source)
  if(NOT TARGET ${target})
    add_library(${target} STATIC "${source}")
    target_compile_options(${target} PRIVATE ${VELO_WARNINGS})
    target_link_libraries(${target} PUBLIC Initialization ${ARGN})
  endif()
endfunction()

# velo_module_tests(<Name> [DEPS <targets>...])
# Builds the *.cpp files of the calling folder (tests/<Name>/ or the module's nested folder) into
# <Name>Tests and registers every test with CTest. The tests of a QT_FREE module may use Qt only
# when their DEPS name a Qt6:: target.
function(velo_module_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  velo_declare(tests ${name} ${ARG_DEPS})
  velo_declare_folder(tests-dir ${name} tests)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  set(target ${name}Tests)
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${VELO_WARNINGS})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  velo_runner_main(VeloTestMain "${PROJECT_SOURCE_DIR}/tests/TestMain.cpp" GTest::gtest GTest::gmock)
  target_link_libraries(${target} PRIVATE ${name} ${ARG_DEPS} GTest::gtest GTest::gmock VeloTestMain)
  target_compile_definitions(${target} PRIVATE VELO_FIXTURES_DIR="${VELO_FIXTURES_DIR}")
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  velo_sanitizer_suppressions(suppressions)
  foreach(suppression IN LISTS suppressions)
    list(APPEND properties ENVIRONMENT_MODIFICATION "${suppression}")
  endforeach()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# velo_sanitizer_suppressions(<variable>)
# The environment changes (as ENVIRONMENT_MODIFICATION takes them) that give a test of a sanitizer
# build the project's suppressions: what system libraries keep until the process ends is no leak
# of ours, and the thread checker cannot see the locks of the uninstrumented standard library and
# Qt (the files say which and why). Empty without a sanitizer.
function(velo_sanitizer_suppressions variable)
  set(suppressions)
  if(VELO_TSAN)
    list(APPEND suppressions "TSAN_OPTIONS=string_append: suppressions=${PROJECT_SOURCE_DIR}/cmake/tsan-suppressions.txt")
  endif()
  if(VELO_SANITIZE)
    list(APPEND suppressions "LSAN_OPTIONS=string_append: suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan-suppressions.txt")
  endif()
  set(${variable} ${suppressions} PARENT_SCOPE)
endfunction()

# velo_sanitize_registered_tests()
# Gives every test that add_test registered so far in the calling folder the suppressions of
# velo_sanitizer_suppressions: such a test starts our programs as processes of their own, directly
# or through a script, and their reports would fail it as they would fail a module test. Their
# programs have no session bus either (an address where none is): none is launched for them,
# whatever session the tests run from. Every CMakeLists.txt that calls add_test calls this after
# its last one.
function(velo_sanitize_registered_tests)
  velo_sanitizer_suppressions(suppressions)
  list(APPEND suppressions "DBUS_SESSION_BUS_ADDRESS=set:unix:path=/nonexistent/velorametrics-tests-have-no-session-bus")
  get_property(tests DIRECTORY PROPERTY TESTS)
  if(tests)
    set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT_MODIFICATION ${suppressions})
  endif()
endfunction()

# velo_module_bench(<Name> [DEPS <targets>...])
# Builds bench/<Name>/*.cpp into <Name>Bench (Google Benchmark; never run by the tests); with
# VELO_BUILD_BENCH off it only records the declared dependencies.
function(velo_module_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  velo_declare(bench ${name} ${ARG_DEPS})
  velo_declare_folder(bench-dir ${name} bench)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources OR NOT VELO_BUILD_BENCH)
    return()
  endif()
  set(target ${name}Bench)
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${VELO_WARNINGS})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/bench")
  velo_runner_main(VeloBenchMain "${PROJECT_SOURCE_DIR}/bench/BenchMain.cpp" benchmark::benchmark)
  target_link_libraries(${target} PRIVATE ${name} ${ARG_DEPS} benchmark::benchmark VeloBenchMain)
endfunction()
