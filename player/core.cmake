# The player's portable core (no <windows.h>) and its native tests.
orvel_core_library(player_core
  core/paths.cpp core/media.cpp core/dialogs.cpp core/drawing.cpp core/m3u.cpp core/encoding.cpp core/random.cpp
  core/window.cpp core/keys.cpp core/transport.cpp core/playlist.cpp core/level_meter.cpp)
target_include_directories(player_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/core)

orvel_unit_test(player_core_tests
  SOURCES tests/paths_test.cpp tests/media_test.cpp tests/m3u_test.cpp tests/encoding_test.cpp tests/transport_test.cpp tests/playlist_test.cpp tests/level_meter_test.cpp tests/window_test.cpp tests/dialogs_test.cpp tests/random_test.cpp tests/event_storm_test.cpp
  LIBS player_core)
