# Native benchmark of the plug-in core, host preset only. The core's sources are compiled
# into it with optimisation and without sanitizers, as they ship.
if(ORVEL_HOST AND TARGET plugin_core)
  get_target_property(plugin_core_sources plugin_core SOURCES)
  get_target_property(plugin_core_dir plugin_core SOURCE_DIR)
  list(TRANSFORM plugin_core_sources PREPEND ${plugin_core_dir}/)
  add_executable(bench_plugin_core ${CMAKE_CURRENT_SOURCE_DIR}/bench_core.cpp ${plugin_core_sources})
  target_include_directories(bench_plugin_core PRIVATE ${plugin_core_dir} ${CMAKE_BINARY_DIR}/generated)
  target_compile_options(bench_plugin_core PRIVATE -O2 -Wall -Wextra)
endif()
