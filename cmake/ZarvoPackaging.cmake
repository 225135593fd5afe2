# What `cmake --install` puts under the prefix, and the Debian package CPack
# makes of the same files. Only the program and its user guide are installed:
# every library of the project is static and linked into the program, and no
# rule installs a test, a benchmark or a header.

install(TARGETS zarvo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The user guide, with the example sites it quotes and links to, so that its
# links work where it is installed and a reader can copy a site to start from.
# A site's .build-args only tells the test suite how to build it.
file(GLOB guide_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${guide_pages} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/reference ${PROJECT_SOURCE_DIR}/docs/examples
        DESTINATION ${CMAKE_INSTALL_DOCDIR}
        PATTERN .build-args EXCLUDE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zarvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Zarvo developers <dev@zarvo.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "static site generator with its own template language, Vexa")
# Lines of the long description as dpkg shows them.
set(CPACK_PACKAGE_DESCRIPTION
    "Zarvo builds a static site from a folder of TOML settings, Markdown,
Fluent messages and templates in its own template language, Vexa. It
writes feeds, sitemaps and search indexes, and serves the site on the
local machine while it is edited. The user guide is in /usr/share/doc/zarvo.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The dependencies are what dpkg-shlibdeps finds the program linked against,
# so they follow the libraries as they change.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Debug information is nearly all of a RelWithDebInfo binary (hundreds of MB).
set(CPACK_STRIP_FILES ON)
include(CPack)
