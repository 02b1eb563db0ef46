# The plug-in's portable core: the callback port and wrappers, argument parser, dispatcher,
# the six commands, the file-system and browser ports and the browser's folder rows. Tested natively.
orvel_core_library(plugin_core
  core/host_callbacks.cpp
  core/arguments.cpp
  core/dispatch.cpp
  core/paths.cpp
  core/file_system.cpp
  core/folder_rows.cpp
  core/commands_files.cpp
  core/commands_list.cpp
  core/commands_browser.cpp
  core/misc.cpp)

orvel_unit_test(plugin_core_tests
  SOURCES
    tests/fakes/fake_engine.cpp
    tests/fakes/memory_file_system.cpp
    tests/arguments_test.cpp
    tests/dispatch_test.cpp
    tests/commands_files_test.cpp
    tests/commands_list_test.cpp
    tests/commands_browser_test.cpp
    tests/file_system_test.cpp
    tests/folder_rows_test.cpp
  LIBS plugin_core)
if(TARGET plugin_core_tests)
  target_include_directories(plugin_core_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
endif()
