# Decoder libraries cross-built from Debian's source packages by this build (nothing vendored).
# They are LGPL, so each ships as its own DLL beside dralvex.dll, which binds it at run time.
include(ExternalProject)

set(ORVEL_DEB_SOURCE_CACHE ${ORVEL_SOURCE_DIR}/build/deb-src-cache CACHE PATH
    "Where Debian source packages are downloaded once for every build tree")
find_program(ORVEL_MAKE NAMES make gmake REQUIRED)

# orvel_debian_library(NAME PACKAGE pkg CONFIGURE args... MAKE_TARGET t DLL path IMPLIB path
#                      INCLUDE dir SHIP file.dll)
# Paths are relative to the unpacked source, where the build runs. Defines the imported target
# orvel_<NAME> (header + import library, for programs that link it directly) and
# orvel_<NAME>_dll, which copies the DLL into bin/ as SHIP.
function(orvel_debian_library name)
  cmake_parse_arguments(D "" "PACKAGE;MAKE_TARGET;DLL;IMPLIB;INCLUDE;SHIP" "CONFIGURE" ${ARGN})
  set(src ${CMAKE_CURRENT_BINARY_DIR}/${name}-src)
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

  # The include folder must exist at configure time for the imported target.
  file(MAKE_DIRECTORY ${src}/${D_INCLUDE})
  add_library(orvel_${name} SHARED IMPORTED GLOBAL)
  set_target_properties(orvel_${name} PROPERTIES
    IMPORTED_LOCATION ${src}/${D_DLL}
    IMPORTED_IMPLIB ${src}/${D_IMPLIB}
    INTERFACE_INCLUDE_DIRECTORIES ${src}/${D_INCLUDE})
  add_dependencies(orvel_${name} ${name}_build)

  # Stripped on the way: libtool may drop -s from the link.
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/bin/${D_SHIP}
    COMMAND ${CMAKE_COMMAND} -E copy ${src}/${D_DLL} ${CMAKE_BINARY_DIR}/bin/${D_SHIP}
    COMMAND ${CMAKE_STRIP} --strip-unneeded ${CMAKE_BINARY_DIR}/bin/${D_SHIP}
    DEPENDS ${src}/${D_DLL} ${name}_build)
  add_custom_target(orvel_${name}_dll ALL DEPENDS ${CMAKE_BINARY_DIR}/bin/${D_SHIP})
endfunction()

# Tracker modules (.mod .s3m .xm .it and many more).
orvel_debian_library(libxmp PACKAGE libxmp
  DLL lib/libxmp.dll IMPLIB lib/libxmp.dll.a INCLUDE include SHIP libxmp.dll)

# MPEG audio layers I, II (and III): only the decoding library, no programs or output modules.
orvel_debian_library(mpg123 PACKAGE mpg123
  CONFIGURE --with-cpu=generic_fpu --disable-modules --with-audio=dummy --enable-network=no
  MAKE_TARGET src/libmpg123/libmpg123.la
  DLL src/libmpg123/.libs/libmpg123-0.dll IMPLIB src/libmpg123/.libs/libmpg123.dll.a
  INCLUDE src/libmpg123 SHIP libmpg123-0.dll)
