# The plug-in's COM benchmark engine (win presets), run by bench_com.py under Wine. It shares
# the end-to-end tests' client and callback object.
if(WIN32)
  set(finch_tests ${ORVEL_SOURCE_DIR}/plugin/win32/tests)
  add_executable(finch_bench ${CMAKE_CURRENT_LIST_DIR}/bench_com.cpp ${finch_tests}/engine_callbacks.cpp)
  target_include_directories(finch_bench PRIVATE ${ORVEL_SOURCE_DIR}/plugin/win32 ${finch_tests})
  target_link_libraries(finch_bench PRIVATE orvel_options orvel_win32_common oleaut32 ole32 uuid)
  # COM interfaces have no virtual destructor by design (per source: after the shared options).
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/bench_com.cpp ${finch_tests}/engine_callbacks.cpp
                              PROPERTIES COMPILE_OPTIONS -Wno-non-virtual-dtor)
endif()
