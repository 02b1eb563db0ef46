# Unpacks a Debian source package into DEST, downloading it once into CACHE (shared by every
# build tree, so a rebuild or a second preset never fetches again). Run with cmake -P and
# -DPACKAGE= -DCACHE= -DDEST=.
foreach(var PACKAGE CACHE DEST)
  if(NOT ${var})
    message(FATAL_ERROR "debian_source.cmake: ${var} is not set")
  endif()
endforeach()

file(MAKE_DIRECTORY ${CACHE})
# Builds of both presets, and of several packages, may get here at once: one apt-get at a
# time, and a package that one of them fetched is not fetched again.
file(LOCK ${CACHE}/fetch.lock GUARD PROCESS TIMEOUT 900)

file(GLOB dsc ${CACHE}/${PACKAGE}_*.dsc)
if(NOT dsc)
  find_program(APT_GET apt-get REQUIRED)
  message(STATUS "Fetching the Debian source package ${PACKAGE} into ${CACHE}")
  # A detached upstream signature may be missing from a mirror, failing apt-get although
  # everything needed came: unpacking below checks the rest against the .dsc.
  execute_process(COMMAND ${APT_GET} source --download-only ${PACKAGE}
                  WORKING_DIRECTORY ${CACHE} RESULT_VARIABLE rc)
  file(GLOB dsc ${CACHE}/${PACKAGE}_*.dsc)
  if(NOT dsc)
    message(FATAL_ERROR "apt-get source ${PACKAGE} failed (${rc}); deb-src lines missing? run scripts/bootstrap")
  endif()
endif()
list(SORT dsc)
list(GET dsc -1 dsc)

file(REMOVE_RECURSE ${DEST})
find_program(DPKG_SOURCE dpkg-source REQUIRED)
# Unpacking applies Debian's own patch series; the signature is not checked (no keyring needed).
execute_process(COMMAND ${DPKG_SOURCE} --no-check -x ${dsc} ${DEST}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-source -x ${dsc} failed")
endif()

# What was unpacked, as its .dsc states it: the release's licence notes and the DLL's version
# information read this record, so they name exactly the source that was built.
file(STRINGS ${dsc} fields REGEX "^(Source|Version): ")
get_filename_component(dsc_name ${dsc} NAME)
list(APPEND fields "Dsc: ${dsc_name}")
list(JOIN fields "\n" fields)
# Kept inside the tree until the record step copies it beside (see debian_library.cmake).
file(WRITE ${DEST}/.orvel-debian "${fields}\n")
