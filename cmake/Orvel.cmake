# Build helpers shared by every part: warnings, sanitizers, and the three kinds of target.
include_guard(GLOBAL)

if(WIN32)
  set(ORVEL_HOST OFF)
  enable_language(RC)
else()
  set(ORVEL_HOST ON)
endif()

option(ORVEL_SANITIZE "Build host code with AddressSanitizer and UBSan" OFF)

add_library(orvel_options INTERFACE)
target_compile_options(orvel_options INTERFACE -Wall -Wextra -Wshadow -Wnon-virtual-dtor)
if(ORVEL_HOST AND ORVEL_SANITIZE)
  target_compile_options(orvel_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(orvel_options INTERFACE -fsanitize=address,undefined)
endif()
# Coverage for libFuzzer on every host target; the fuzz targets link the fuzzer's own main.
option(ORVEL_FUZZ "Instrument host code for libFuzzer (clang)" OFF)
if(ORVEL_HOST AND ORVEL_FUZZ)
  target_compile_options(orvel_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(WIN32)
  # Narrow (ANSI) Win32 names by default; the plug-in's shell spells out the W forms.
  target_compile_definitions(orvel_options INTERFACE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
  target_compile_options(orvel_options INTERFACE -ffunction-sections -fdata-sections)
  target_link_options(orvel_options INTERFACE -Wl,--gc-sections $<$<CONFIG:MinSizeRel,Release>:-s>)
endif()

# One version header for every part (see orvel_version.h.in).
string(REPLACE "." ";" plugin_version "${ORVEL_PLUGIN_VERSION}")
list(GET plugin_version 0 ORVEL_PLUGIN_VERSION_MAJOR)
list(GET plugin_version 1 ORVEL_PLUGIN_VERSION_MINOR)
# Its resource shows the minor number in two digits ("1.00"); the engine reads "1.0.0".
set(minor_text "0${ORVEL_PLUGIN_VERSION_MINOR}")
string(LENGTH "${minor_text}" minor_digits)
math(EXPR minor_start "${minor_digits} - 2")
string(SUBSTRING "${minor_text}" ${minor_start} 2 minor_text)
set(ORVEL_PLUGIN_VERSION_TEXT "${ORVEL_PLUGIN_VERSION_MAJOR}.${minor_text}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/orvel_version.h.in ${CMAKE_BINARY_DIR}/generated/orvel_version.h @ONLY)
target_include_directories(orvel_options INTERFACE ${CMAKE_BINARY_DIR}/generated)

# A portable core: no <windows.h>, built by every preset.
function(orvel_core_library name)
  add_library(${name} STATIC ${ARGN})
  target_link_libraries(${name} PUBLIC orvel_options)
  # common/ holds what more than one core shares (text/), besides the shells' win32/ helpers.
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${ORVEL_SOURCE_DIR}/common)
endfunction()

# Native GoogleTest unit tests, host preset only.
function(orvel_unit_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ORVEL_HOST)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} orvel_options GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
endfunction()

# A test that runs built Windows programs under Wine (host preset only). The script is
# Python and gets the harness on its path; see e2e/harness/wine_harness.py.
function(orvel_wine_test name script)
  if(NOT ORVEL_HOST)
    return()
  endif()
  set(fixtures wineprefix ${ORVEL_WINE_BUILT})
  add_test(NAME ${name} COMMAND ${Python3_EXECUTABLE} -u ${script} ${ARGN}
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES
    LABELS e2e
    TIMEOUT 600
    # One prefix and one wineserver per run: the Wine tests take turns.
    RESOURCE_LOCK wineprefix
    # The prefix, and this folder's programs in the Windows build (orvel_wine_programs).
    FIXTURES_REQUIRED "${fixtures}"
    # A test that needs what this machine lacks (the real-time sound server) says why and exits 77.
    SKIP_RETURN_CODE 77
    ENVIRONMENT "${ORVEL_WINE_ENVIRONMENT}")
endfunction()

# The programs the Wine tests of the calling folder run (host preset only). They come from the
# win32 build tree, or win64 where this machine cannot execute 32-bit code (the harness chooses
# when it runs), which the host build cannot make: a fixture test `NAME.built` checks for them
# and names what is missing, and every orvel_wine_test of the folder requires it.
function(orvel_wine_programs name)
  if(NOT ORVEL_HOST)
    return()
  endif()
  add_test(NAME ${name}.built COMMAND ${Python3_EXECUTABLE} -u ${ORVEL_SOURCE_DIR}/e2e/harness/check_built.py ${ARGN})
  set_tests_properties(${name}.built PROPERTIES
    FIXTURES_SETUP ${name}.built LABELS e2e TIMEOUT 120 ENVIRONMENT "${ORVEL_WINE_ENVIRONMENT}")
  set(ORVEL_WINE_BUILT ${name}.built PARENT_SCOPE)
endfunction()

set(ORVEL_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/..)
cmake_path(NORMAL_PATH ORVEL_SOURCE_DIR)
find_package(Python3 REQUIRED COMPONENTS Interpreter)  # generates art and type data at build time
if(WIN32)
  # Programs and libraries side by side, as they ship: dralvex.dll beside orvel3.exe.
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endif()
if(ORVEL_HOST)
  set(ORVEL_WIN32_DIR ${ORVEL_SOURCE_DIR}/build/win32 CACHE PATH "Build tree of the win32 preset")
  set(ORVEL_WIN64_DIR ${ORVEL_SOURCE_DIR}/build/win64 CACHE PATH "Build tree of the win64 preset")
  set(ORVEL_E2E_WORK ${CMAKE_BINARY_DIR}/e2e-work CACHE PATH "Wine prefix, displays, sinks and logs of the e2e tests")
  # What every Wine test and its fixtures are told: the harness, the work folder, both builds.
  set(ORVEL_WINE_ENVIRONMENT
      "PYTHONPATH=${ORVEL_SOURCE_DIR}/e2e/harness;ORVEL_E2E_WORK=${ORVEL_E2E_WORK};ORVEL_WIN32_DIR=${ORVEL_WIN32_DIR};ORVEL_WIN64_DIR=${ORVEL_WIN64_DIR};ORVEL_SOURCE_DIR=${ORVEL_SOURCE_DIR}")
endif()
