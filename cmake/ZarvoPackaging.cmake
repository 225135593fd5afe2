# What `cmake --install` puts under the prefix, and the Debian package CPack
# makes of the same files. Only the program, its manual page and its
# documentation are installed:
# every library of the project is static and linked into the program, and no
# rule installs a test, a benchmark or a header.

install(TARGETS zarvo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The documentation keeps the source tree's layout under the doc folder, so
# that every relative link between its pages, and from them to the example
# sites they quote, works where it is installed: the project's README at the
# top, the user guide in docs/ with its small examples, and the two example
# sites in examples/, ready to be copied as a site to start from. What a
# build leaves in a site (its output folder, its renderer cache) and a
# site's .build-args, which only tells the test suite how to build it, stay
# out.
set(doc_dir ${CMAKE_INSTALL_DOCDIR})
set(not_a_site_source REGEX "/examples/[^/]+/(public|\\.zarvo)$" EXCLUDE PATTERN .build-args EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/HACKING.md
        DESTINATION ${doc_dir})
file(GLOB guide_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${guide_pages} DESTINATION ${doc_dir}/docs)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/reference ${PROJECT_SOURCE_DIR}/docs/examples
        DESTINATION ${doc_dir}/docs ${not_a_site_source})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/blog ${PROJECT_SOURCE_DIR}/examples/docs
        DESTINATION ${doc_dir}/examples ${not_a_site_source})

# What Debian asks of every package: the licences of everything in it (the
# program embeds the highlighter's grammars and themes, each under its own
# licence, named in the two notices), the changelog and the manual page,
# both compressed without a time stamp so that the package is reproducible.
# They are compressed when the project is configured: scripts/package builds
# the program alone, so no build target may be needed to install them.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
              ${PROJECT_SOURCE_DIR}/lib/textmate/data/NOTICE.tm-grammars
              ${PROJECT_SOURCE_DIR}/lib/textmate/data/NOTICE.tm-themes
        DESTINATION ${doc_dir})
function(zarvo_gzip source compressed)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  execute_process(COMMAND gzip -9n -c ${source} OUTPUT_FILE ${compressed}
                  COMMAND_ERROR_IS_FATAL ANY)
endfunction()
set(packaging_out ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${packaging_out})
# A package whose version has no Debian revision is a native one, whose
# Debian changelog is changelog.gz.
zarvo_gzip(${PROJECT_SOURCE_DIR}/packaging/debian/changelog ${packaging_out}/changelog.gz)
zarvo_gzip(${PROJECT_SOURCE_DIR}/docs/zarvo.1 ${packaging_out}/zarvo.1.gz)
install(FILES ${packaging_out}/changelog.gz DESTINATION ${doc_dir})
install(FILES ${packaging_out}/zarvo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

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
