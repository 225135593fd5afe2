# Small helpers shared by every CMakeLists.txt of the project.

# zarvo_library(<name> SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
# A static library whose headers live beside its sources; the include root is
# the directory given by INCLUDE_ROOT (default: the project root), so headers
# are included as "src/files/logical_path.h", "lib/toml/toml.h", "vexa/...".
function(zarvo_library name)
  cmake_parse_arguments(ARG "" "INCLUDE_ROOT" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(NOT ARG_INCLUDE_ROOT)
    set(ARG_INCLUDE_ROOT ${PROJECT_SOURCE_DIR})
  endif()
  target_include_directories(${name} PUBLIC ${ARG_INCLUDE_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS} zarvo_warnings)
  zarvo_compile_in_batches(${name})
  # The sanitizer build runs only some unit tests: a library that nothing it
  # runs links (the test helpers of the tests it leaves out, above all) is
  # not compiled there.
  if(ZARVO_SANITIZE)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

# zarvo_test(<name> SOURCES ... [DEPS ...])
# One GoogleTest executable registered with CTest as a single test.
function(zarvo_test name)
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY" "SOURCES;DEPS" ${ARGN})
  if(NOT ZARVO_TESTS)
    return()
  endif()
  if(ZARVO_SANITIZE AND NOT name MATCHES "${ZARVO_SANITIZE_TESTS}")
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main zarvo_warnings)
  zarvo_compile_in_batches(${name})
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY})
  # A hung test must fail the run, not stall it.
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()

# zarvo_compile_in_batches(<target>)
# With ZARVO_UNITY_BUILD, compiles the sources of <target> in batches of eight,
# each batch one translation unit, unless ZARVO_UNITY_BUILD_EXCLUDED names it.
function(zarvo_compile_in_batches target)
  if(ZARVO_UNITY_BUILD AND NOT target IN_LIST ZARVO_UNITY_BUILD_EXCLUDED)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()

# zarvo_fuzzer(<name> SOURCES ... [DEPS ...])
# A libFuzzer target, built only with -DZARVO_FUZZ=ON and clang.
function(zarvo_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ZARVO_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# zarvo_benchmark(<name> SOURCES ... [DEPS ...])
# A benchmark program, built only with -DZARVO_BENCH=ON.
function(zarvo_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ZARVO_BENCH)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} zarvo_warnings)
  # Timed with the program's own allocator.
  zarvo_use_process_allocator(${name})
endfunction()

# Adds every direct subdirectory of <parent> that has a CMakeLists.txt, in
# name order, so that a new area or library needs no edit of a shared file.
function(zarvo_add_subdirectories parent)
  file(GLOB children LIST_DIRECTORIES true ${parent}/*)
  list(SORT children)
  foreach(dir IN LISTS children)
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# zarvo_use_process_allocator(<target>)
# Makes mimalloc the allocator of the whole process <target> runs in, of the
# libraries it loads as well: mimalloc's shared library defines malloc, free
# and operator new, and the dynamic loader finds them ahead of the C
# library's. Sanitizer and fuzzing builds keep the sanitizer's allocator,
# which must see every block.
function(zarvo_use_process_allocator target)
  if(TARGET mimalloc)
    target_link_libraries(${target} PRIVATE mimalloc)
    target_compile_definitions(${target} PRIVATE ZARVO_MIMALLOC=1)
  endif()
endfunction()
