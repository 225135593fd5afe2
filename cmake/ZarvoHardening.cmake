# Debian's hardening of compiled code, for every build whose program could
# be installed: string and memory functions checked against the sizes the
# compiler knows (_FORTIFY_SOURCE), a stack protector, format strings
# checked, and the relocations resolved at start-up and then made read-only
# (RELRO with immediate binding). The flags are the ones dpkg-buildflags
# gives a Debian package built with every hardening feature, so that they
# follow the distribution's. Every such build takes them, not the package
# alone: the Debian package holds the code the test suite ran, and its test
# checks that the program has them.
#
# Left out where they cannot apply: the sanitizer and fuzzing builds
# instrument the same functions themselves, and fortification needs an
# optimised build. ZARVO_HARDENED tells the package test which it is.
set(ZARVO_HARDENED OFF)
if(ZARVO_SANITIZE OR ZARVO_FUZZ OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  return()
endif()
set(ZARVO_HARDENED ON)

find_program(ZARVO_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

# zarvo_hardening_flags(<FLAGS> <out>): dpkg-buildflags' <FLAGS> (CPPFLAGS,
# CXXFLAGS, LDFLAGS…) with hardening alone: no optimisation or debug level,
# which the build type sets, and no file-prefix mapping.
function(zarvo_hardening_flags name out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env
            "DEB_BUILD_MAINT_OPTIONS=hardening=+all optimize=-all reproducible=-all"
            "DEB_${name}_MAINT_STRIP=-g -O2" ${ZARVO_DPKG_BUILDFLAGS} --get ${name}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

# Every source of the project is C++.
zarvo_hardening_flags(CPPFLAGS hardening_cpp)
zarvo_hardening_flags(CXXFLAGS hardening_cxx)
zarvo_hardening_flags(LDFLAGS hardening_link)
add_compile_options(${hardening_cpp} ${hardening_cxx})
add_link_options(${hardening_link})
set(shown ${hardening_cpp} ${hardening_cxx} ${hardening_link})
list(JOIN shown " " shown)
message(STATUS "Hardening: ${shown}")
