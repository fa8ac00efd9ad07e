# The Debian package: `cpack -G DEB` in the release build. Everything the install rules give,
# under /usr; the dependencies are those of the shared libraries the binaries use, as
# dpkg-shlibdeps finds them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumivista)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Lumivista importers authors")
set(CPACK_PACKAGE_CONTACT "the Lumivista importers authors <lumivista@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "phone-media importers, their host platform and lvimport")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Import components for 3GPP and 3GPP2 movie files (fragmented ones too, with operator\n"
  "brands, embedded telops and property boxes), raw AMR speech and TeXML timed text; the\n"
  "host platform they run in, with headers, a CMake package and a pkg-config file for host\n"
  "applications; and lvimport, which imports a file and prints the movie it became.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The host library is the package's own: dpkg-shlibdeps finds it in the build. (CPack runs
# ldconfig after install and removal for it; no shlibs file, as its name is not of the lib*.so
# form that one describes.)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})

# Debian's copyright file, in the machine-readable form, from the license.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE LV_LICENSE_BODY)
string(REGEX REPLACE "\n+$" "" LV_LICENSE_BODY "${LV_LICENSE_BODY}")
string(REGEX REPLACE "^MIT License\n\n" "" LV_LICENSE_BODY "${LV_LICENSE_BODY}")
string(REPLACE "\n\n" "\n.\n" LV_LICENSE_BODY "${LV_LICENSE_BODY}")
string(REPLACE "\n" "\n " LV_LICENSE_BODY " ${LV_LICENSE_BODY}")
configure_file(copyright.in ${CMAKE_CURRENT_BINARY_DIR}/copyright @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION ${LV_INSTALL_DOCDIR})

include(CPack)
