# The plug-in's portable core: the callback port and wrappers, argument parser, dispatcher,
# the six commands, and the file-system and browser ports. Tested natively.
orvel_core_library(plugin_core
  core/host_callbacks.cpp
  core/arguments.cpp
  core/dispatch.cpp
  core/file_system.cpp
  core/commands_files.cpp
  core/commands_list.cpp
  core/commands_browser.cpp
  core/misc.cpp)
