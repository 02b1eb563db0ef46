# Shared settings of the two mingw-w64 toolchain files; ORVEL_MINGW_TRIPLE is set by the includer.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER   ${ORVEL_MINGW_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ORVEL_MINGW_TRIPLE}-g++)
set(CMAKE_RC_COMPILER  ${ORVEL_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ORVEL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Debian's default mingw flavour is win32 threads; the posix one is needed for std::thread/std::mutex.
if(EXISTS /usr/bin/${ORVEL_MINGW_TRIPLE}-g++-posix)
  set(CMAKE_CXX_COMPILER ${ORVEL_MINGW_TRIPLE}-g++-posix)
  set(CMAKE_C_COMPILER   ${ORVEL_MINGW_TRIPLE}-gcc-posix)
endif()
# The deliverables must run on a bare system: no libgcc/libstdc++/winpthread DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
