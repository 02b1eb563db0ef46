# Windows programs of the player's window benchmark (win presets): the floor, an empty Win32
# window, and the probe that starts a program and times it.
if(WIN32)
  add_executable(bench_window_floor WIN32 ${CMAKE_CURRENT_LIST_DIR}/bench_window_floor.cpp)
  target_link_libraries(bench_window_floor PRIVATE orvel_options)
  add_executable(bench_window_probe ${CMAKE_CURRENT_LIST_DIR}/bench_window_probe.cpp)
  target_link_libraries(bench_window_probe PRIVATE orvel_options orvel_win32_common)
endif()
