# The module decoder, cross-built from Debian's source package by this build. It is LGPL, so
# it ships as its own libxmp.dll beside dralvex.dll, which binds it at run time. Defines the
# imported target orvel_libxmp (header + import library, for programs that link it directly)
# and orvel_libxmp_dll (copies the DLL into bin/).
include(ExternalProject)

set(ORVEL_DEB_SOURCE_CACHE ${ORVEL_SOURCE_DIR}/build/deb-src-cache CACHE PATH
    "Where Debian source packages are downloaded once for every build tree")

set(xmp_src ${CMAKE_CURRENT_BINARY_DIR}/libxmp-src)
set(xmp_dll ${xmp_src}/lib/libxmp.dll)
set(xmp_implib ${xmp_src}/lib/libxmp.dll.a)
find_program(ORVEL_MAKE NAMES make gmake REQUIRED)

ExternalProject_Add(libxmp_build
  PREFIX ${CMAKE_CURRENT_BINARY_DIR}/libxmp
  SOURCE_DIR ${xmp_src}
  DOWNLOAD_COMMAND ${CMAKE_COMMAND} -DPACKAGE=libxmp -DCACHE=${ORVEL_DEB_SOURCE_CACHE} -DDEST=${xmp_src}
                   -P ${CMAKE_CURRENT_LIST_DIR}/debian_source.cmake
  UPDATE_COMMAND ""
  BUILD_IN_SOURCE TRUE
  CONFIGURE_COMMAND ./configure --host=${ORVEL_MINGW_TRIPLE} --disable-static --enable-shared
                    CC=${CMAKE_C_COMPILER} "CFLAGS=-O2" "LDFLAGS=-static-libgcc -s"
  BUILD_COMMAND ${ORVEL_MAKE} -j2
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${xmp_dll} ${xmp_implib}
  LOG_DOWNLOAD TRUE LOG_CONFIGURE TRUE LOG_BUILD TRUE LOG_OUTPUT_ON_FAILURE TRUE)

# The include folder must exist at configure time for the imported target.
file(MAKE_DIRECTORY ${xmp_src}/include)
add_library(orvel_libxmp SHARED IMPORTED GLOBAL)
set_target_properties(orvel_libxmp PROPERTIES
  IMPORTED_LOCATION ${xmp_dll}
  IMPORTED_IMPLIB ${xmp_implib}
  INTERFACE_INCLUDE_DIRECTORIES ${xmp_src}/include)
add_dependencies(orvel_libxmp libxmp_build)

add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/bin/libxmp.dll
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${xmp_dll} ${CMAKE_BINARY_DIR}/bin/libxmp.dll
  DEPENDS ${xmp_dll} libxmp_build)
add_custom_target(orvel_libxmp_dll ALL DEPENDS ${CMAKE_BINARY_DIR}/bin/libxmp.dll)
