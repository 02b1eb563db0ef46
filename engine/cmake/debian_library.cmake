# Decoder libraries cross-built from Debian's source packages by this build (nothing vendored).
# The LGPL ones (modules, MPEG audio) each ship as their own DLL beside dralvex.dll, which binds
# them at run time; the permissive ones (Ogg, Vorbis, FLAC, Opus) are linked into it, below.
include(ExternalProject)

set(ORVEL_DEB_SOURCE_CACHE ${ORVEL_SOURCE_DIR}/build/deb-src-cache CACHE PATH
    "Where Debian source packages are downloaded once for every build tree")
find_program(ORVEL_MAKE NAMES make gmake REQUIRED)

# ${src}.debian, the record of the unpacked source, declared on a step of its own: ninja deletes
# what an interrupted step declared and had made, and the download does not run again, so declared
# on the long build step a Ctrl-C there lost the record for good. The copy is redone when lost.
function(orvel_source_record name src)
  ExternalProject_Add_Step(${name}_build record
    COMMAND ${CMAKE_COMMAND} -E copy ${src}/.orvel-debian ${src}.debian
    DEPENDEES download DEPENDERS configure
    BYPRODUCTS ${src}.debian)
endfunction()

# orvel_debian_library(NAME PACKAGE pkg CONFIGURE args... MAKE_TARGET t DLL path IMPLIB path
#                      INCLUDE dir SHIP file.dll LICENSE file PURPOSE "one line")
# Paths are relative to the unpacked source, where the build runs. LICENSE is the licence text
# inside it and PURPOSE what the library does here, for the package's licence notes. Defines the imported target
# orvel_<NAME> (header + import library, for programs that link it directly) and
# orvel_<NAME>_dll, which copies the DLL into bin/ as SHIP.
function(orvel_debian_library name)
  cmake_parse_arguments(D "" "PACKAGE;MAKE_TARGET;DLL;IMPLIB;INCLUDE;SHIP;LICENSE;PURPOSE" "CONFIGURE" ${ARGN})
  foreach(required LICENSE PURPOSE)
    if(NOT D_${required})
      message(FATAL_ERROR "orvel_debian_library(${name}): ${required} is missing")
    endif()
  endforeach()
  set(src ${CMAKE_CURRENT_BINARY_DIR}/${name}-src)
  # The release's list of third-party libraries (release/CMakeLists.txt) is made from these;
  # ${src}.debian is written when the source is unpacked.
  set_property(GLOBAL APPEND PROPERTY ORVEL_THIRD_PARTY ${name})
  set_property(GLOBAL PROPERTY ORVEL_THIRD_PARTY_${name}
    "${name}|${D_PACKAGE}|${src}.debian|${src}/${D_LICENSE}|${D_PURPOSE}|${D_SHIP}|${name}_build")
  ExternalProject_Add(${name}_build
    PREFIX ${CMAKE_CURRENT_BINARY_DIR}/${name}
    SOURCE_DIR ${src}
    DOWNLOAD_COMMAND ${CMAKE_COMMAND} -DPACKAGE=${D_PACKAGE} -DCACHE=${ORVEL_DEB_SOURCE_CACHE} -DDEST=${src}
                     -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/debian_source.cmake
    UPDATE_COMMAND ""
    BUILD_IN_SOURCE TRUE
    CONFIGURE_COMMAND ./configure --host=${ORVEL_MINGW_TRIPLE} --disable-static --enable-shared
                      CC=${CMAKE_C_COMPILER} "CFLAGS=-O2" "LDFLAGS=-static-libgcc -s" ${D_CONFIGURE}
    BUILD_COMMAND ${ORVEL_MAKE} -j2 ${D_MAKE_TARGET}
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${src}/${D_DLL} ${src}/${D_IMPLIB}
    LOG_DOWNLOAD TRUE LOG_CONFIGURE TRUE LOG_BUILD TRUE LOG_OUTPUT_ON_FAILURE TRUE)

  # A changed fetch script fetches again: it writes the record, which older trees lack.
  ExternalProject_Add_StepDependencies(${name}_build download ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/debian_source.cmake)
  orvel_source_record(${name} ${src})

  # The include folder must exist at configure time for the imported target.
  file(MAKE_DIRECTORY ${src}/${D_INCLUDE})
  add_library(orvel_${name} SHARED IMPORTED GLOBAL)
  set_target_properties(orvel_${name} PROPERTIES
    IMPORTED_LOCATION ${src}/${D_DLL}
    IMPORTED_IMPLIB ${src}/${D_IMPLIB}
    INTERFACE_INCLUDE_DIRECTORIES ${src}/${D_INCLUDE})
  add_dependencies(orvel_${name} ${name}_build)

  # Stripped on the way: libtool may drop -s from the link, and --strip-unneeded leaves the
  # import symbols of some libraries in a COFF symbol table. Given version information from
  # the unpacked .dsc when it has none of its own, as every file the release ships has.
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/bin/${D_SHIP}
    COMMAND ${CMAKE_COMMAND} -E copy ${src}/${D_DLL} ${CMAKE_BINARY_DIR}/bin/${D_SHIP}.part
    COMMAND ${CMAKE_STRIP} --strip-all ${CMAKE_BINARY_DIR}/bin/${D_SHIP}.part
    COMMAND ${Python3_EXECUTABLE} ${ORVEL_SOURCE_DIR}/cmake/pe_version.py ${CMAKE_BINARY_DIR}/bin/${D_SHIP}.part
            ${src}.debian ${name} ${D_SHIP} ${D_PURPOSE}
    COMMAND ${CMAKE_COMMAND} -E rename ${CMAKE_BINARY_DIR}/bin/${D_SHIP}.part ${CMAKE_BINARY_DIR}/bin/${D_SHIP}
    DEPENDS ${src}/${D_DLL} ${src}.debian ${ORVEL_SOURCE_DIR}/cmake/pe_version.py ${name}_build VERBATIM)
  add_custom_target(orvel_${name}_dll ALL DEPENDS ${CMAKE_BINARY_DIR}/bin/${D_SHIP})
endfunction()

# Tracker modules (.mod .s3m .xm .it and many more).
orvel_debian_library(libxmp PACKAGE libxmp
  DLL lib/libxmp.dll IMPLIB lib/libxmp.dll.a INCLUDE include SHIP libxmp.dll
  LICENSE docs/COPYING.LIB PURPOSE "Plays tracker modules (.mod .s3m .xm .it and many more).")

# MPEG audio layers I, II (and III): only the decoding library, no programs or output modules.
orvel_debian_library(mpg123 PACKAGE mpg123
  CONFIGURE --with-cpu=generic_fpu --disable-modules --with-audio=dummy --enable-network=no
  MAKE_TARGET src/libmpg123/libmpg123.la
  DLL src/libmpg123/.libs/libmpg123-0.dll IMPLIB src/libmpg123/.libs/libmpg123.dll.a
  INCLUDE src/libmpg123 SHIP libmpg123-0.dll
  LICENSE COPYING PURPOSE "Decodes MPEG audio layers I, II and III.")

# Decoders under permissive licences are linked into dralvex.dll: static libraries, each
# installed into one staging prefix, where those that build on another find it (the wrapper
# toolchain adds the prefix to the cross-compiler's find root). Only the libraries are built:
# no programs, tests, examples or documents.
set(ORVEL_DECODER_PREFIX ${CMAKE_CURRENT_BINARY_DIR}/decoders)
set(ORVEL_DECODER_TOOLCHAIN ${CMAKE_CURRENT_BINARY_DIR}/decoders-toolchain.cmake)
file(WRITE ${ORVEL_DECODER_TOOLCHAIN}.part
  "include(${CMAKE_TOOLCHAIN_FILE})\nlist(APPEND CMAKE_FIND_ROOT_PATH ${ORVEL_DECODER_PREFIX})\n")
file(COPY_FILE ${ORVEL_DECODER_TOOLCHAIN}.part ${ORVEL_DECODER_TOOLCHAIN} ONLY_IF_DIFFERENT)
file(MAKE_DIRECTORY ${ORVEL_DECODER_PREFIX}/include/opus)
# -O2 rather than the deliverables' -Os: decoding speed is the engine's cost.
set(ORVEL_DECODER_CFLAGS "-O2 -ffunction-sections -fdata-sections")

# orvel_debian_static_library(NAME PACKAGE pkg LIBRARIES libx.a... LICENSE file PURPOSE "one line"
#                             [DEPENDS name...] [CMAKE args...] [CONFIGURE args...])
# Builds with the source's own CMake build, or with its configure script where CONFIGURE is
# given (for a source whose CMake build is missing or incomplete). Defines orvel_<NAME>: the static libraries
# in link order, with the prefix's headers.
function(orvel_debian_static_library name)
  cmake_parse_arguments(D "" "PACKAGE;LICENSE;PURPOSE" "LIBRARIES;DEPENDS;CMAKE;CONFIGURE" ${ARGN})
  foreach(required PACKAGE LIBRARIES LICENSE PURPOSE)
    if(NOT D_${required})
      message(FATAL_ERROR "orvel_debian_static_library(${name}): ${required} is missing")
    endif()
  endforeach()
  set(src ${CMAKE_CURRENT_BINARY_DIR}/${name}-src)
  set_property(GLOBAL APPEND PROPERTY ORVEL_THIRD_PARTY ${name})
  set_property(GLOBAL PROPERTY ORVEL_THIRD_PARTY_${name}
    "${name}|${D_PACKAGE}|${src}.debian|${src}/${D_LICENSE}|${D_PURPOSE}||${name}_build")
  set(libraries "")
  foreach(lib IN LISTS D_LIBRARIES)
    list(APPEND libraries ${ORVEL_DECODER_PREFIX}/lib/${lib})
  endforeach()
  set(deps "")
  foreach(dep IN LISTS D_DEPENDS)
    list(APPEND deps ${dep}_build)
  endforeach()
  set(fetch ${CMAKE_COMMAND} -DPACKAGE=${D_PACKAGE} -DCACHE=${ORVEL_DEB_SOURCE_CACHE} -DDEST=${src}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/debian_source.cmake)
  if(DEFINED D_CONFIGURE)
    ExternalProject_Add(${name}_build
      PREFIX ${CMAKE_CURRENT_BINARY_DIR}/${name}
      SOURCE_DIR ${src}
      DOWNLOAD_COMMAND ${fetch}
      UPDATE_COMMAND ""
      DEPENDS ${deps}
      BUILD_IN_SOURCE TRUE
      CONFIGURE_COMMAND ./configure --host=${ORVEL_MINGW_TRIPLE} --prefix=${ORVEL_DECODER_PREFIX}
                        --enable-static --disable-shared CC=${CMAKE_C_COMPILER} "CFLAGS=${ORVEL_DECODER_CFLAGS}"
                        ${D_CONFIGURE}
      BUILD_COMMAND ${ORVEL_MAKE} -j2
      INSTALL_COMMAND ${ORVEL_MAKE} install
      BUILD_BYPRODUCTS ${libraries}
      LOG_DOWNLOAD TRUE LOG_CONFIGURE TRUE LOG_BUILD TRUE LOG_INSTALL TRUE LOG_OUTPUT_ON_FAILURE TRUE)
  else()
    ExternalProject_Add(${name}_build
      PREFIX ${CMAKE_CURRENT_BINARY_DIR}/${name}
      SOURCE_DIR ${src}
      DOWNLOAD_COMMAND ${fetch}
      UPDATE_COMMAND ""
      DEPENDS ${deps}
      CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${ORVEL_DECODER_TOOLCHAIN} -DCMAKE_BUILD_TYPE=Release
                 "-DCMAKE_C_FLAGS_RELEASE=-DNDEBUG" "-DCMAKE_C_FLAGS=${ORVEL_DECODER_CFLAGS}"
                 -DCMAKE_INSTALL_PREFIX=${ORVEL_DECODER_PREFIX} -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF
                 ${D_CMAKE}
      BUILD_BYPRODUCTS ${libraries}
      LOG_DOWNLOAD TRUE LOG_CONFIGURE TRUE LOG_BUILD TRUE LOG_INSTALL TRUE LOG_OUTPUT_ON_FAILURE TRUE)
  endif()
  ExternalProject_Add_StepDependencies(${name}_build download ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/debian_source.cmake)
  orvel_source_record(${name} ${src})

  add_library(orvel_${name} INTERFACE)
  target_link_libraries(orvel_${name} INTERFACE ${libraries})
  target_include_directories(orvel_${name} SYSTEM INTERFACE ${ORVEL_DECODER_PREFIX}/include
                                                            ${ORVEL_DECODER_PREFIX}/include/opus)
  add_dependencies(orvel_${name} ${name}_build)
endfunction()

# Ogg, the container of Vorbis and Opus streams.
orvel_debian_static_library(libogg PACKAGE libogg LIBRARIES libogg.a
  CMAKE -DINSTALL_DOCS=OFF -DINSTALL_PKG_CONFIG_MODULE=OFF
  LICENSE COPYING PURPOSE "Reads the Ogg container of Vorbis and Opus files.")

orvel_debian_static_library(libvorbis PACKAGE libvorbis LIBRARIES libvorbisfile.a libvorbis.a DEPENDS libogg
  LICENSE COPYING PURPOSE "Decodes Ogg Vorbis audio.")

orvel_debian_static_library(flac PACKAGE flac LIBRARIES libFLAC.a
  CMAKE -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF
        -DINSTALL_PKGCONFIG_MODULES=OFF -DWITH_OGG=OFF -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF
  LICENSE COPYING.Xiph PURPOSE "Decodes FLAC audio.")

# This source's CMake build is incomplete (a missing include): its configure script. Its checked
# memory functions (stack protector, fortified calls) would need a run-time library of their own.
orvel_debian_static_library(opus PACKAGE opus LIBRARIES libopus.a
  CONFIGURE --disable-doc --disable-extra-programs --disable-stack-protector
            "CFLAGS=${ORVEL_DECODER_CFLAGS} -D_FORTIFY_SOURCE=0"
  LICENSE COPYING PURPOSE "Decodes Opus audio.")

# No CMake build in this source: its configure script, told where Ogg and Opus are.
orvel_debian_static_library(opusfile PACKAGE opusfile LIBRARIES libopusfile.a DEPENDS libogg opus
  CONFIGURE --disable-http --disable-examples --disable-doc
            "DEPS_CFLAGS=-I${ORVEL_DECODER_PREFIX}/include -I${ORVEL_DECODER_PREFIX}/include/opus"
            "DEPS_LIBS=-L${ORVEL_DECODER_PREFIX}/lib -lopus -logg"
  LICENSE COPYING PURPOSE "Reads Opus files (Ogg Opus streams).")
