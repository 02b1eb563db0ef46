# Decoder libraries cross-built from Debian's source packages by this build (nothing vendored).
# They are LGPL, so each ships as its own DLL beside dralvex.dll, which binds it at run time.
include(ExternalProject)

set(ORVEL_DEB_SOURCE_CACHE ${ORVEL_SOURCE_DIR}/build/deb-src-cache CACHE PATH
    "Where Debian source packages are downloaded once for every build tree")
find_program(ORVEL_MAKE NAMES make gmake REQUIRED)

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
    BUILD_BYPRODUCTS ${src}/${D_DLL} ${src}/${D_IMPLIB} ${src}.debian
    LOG_DOWNLOAD TRUE LOG_CONFIGURE TRUE LOG_BUILD TRUE LOG_OUTPUT_ON_FAILURE TRUE)

  # A changed fetch script fetches again: it writes ${src}.debian, which older trees lack.
  ExternalProject_Add_StepDependencies(${name}_build download ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/debian_source.cmake)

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
