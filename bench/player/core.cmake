# Native benchmark of the player core, host preset only. The core's sources are compiled into it
# with optimisation and without sanitizers, as they ship.
if(ORVEL_HOST AND TARGET player_core)
  get_target_property(player_core_sources player_core SOURCES)
  get_target_property(player_core_dir player_core SOURCE_DIR)
  list(TRANSFORM player_core_sources PREPEND ${player_core_dir}/)
  add_executable(bench_player_core ${CMAKE_CURRENT_SOURCE_DIR}/bench_core.cpp ${player_core_sources})
  target_include_directories(bench_player_core PRIVATE $<TARGET_PROPERTY:player_core,INCLUDE_DIRECTORIES>)
  target_compile_options(bench_player_core PRIVATE -O2 -Wall -Wextra)
endif()
