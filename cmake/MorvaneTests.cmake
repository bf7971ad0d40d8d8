include(GoogleTest)

# morvane_tests(<name> LIBS <libs...> [DEFINES <defs...>] [DEPENDS <targets...>]
#               [FROM <folder>] [XTESTS <files...>] [PREFIX <prefix>])
# In the calling folder, test_*.cpp become the test program <name> (no display
# needed, label "unit"), xtest_*.cpp become <name>_x (real windows under X,
# label "x11"). Each GoogleTest case is its own ctest test. DEFINES and
# DEPENDS (programs the tests start, data they read) apply to both programs.
# FROM takes the tests of another folder (XTESTS: only those window tests),
# PREFIX goes before their names: the same tests run on another build of the
# interface they test (a second window back end).
function(morvane_tests name)
  cmake_parse_arguments(T "" "FROM;PREFIX" "LIBS;DEFINES;DEPENDS;XTESTS" ${ARGN})
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  if(T_FROM)
    set(folder ${T_FROM})
  endif()
  file(GLOB unit_sources CONFIGURE_DEPENDS ${folder}/test_*.cpp)
  file(GLOB x_sources CONFIGURE_DEPENDS ${folder}/xtest_*.cpp)
  if(T_XTESTS)
    set(unit_sources "")
    list(TRANSFORM T_XTESTS PREPEND ${folder}/ OUTPUT_VARIABLE x_sources)
  endif()
  if(NOT unit_sources AND NOT x_sources)
    message(FATAL_ERROR "morvane_tests(${name}): no test_*.cpp or xtest_*.cpp in ${folder}")
  endif()
  foreach(kind unit x11)
    if(kind STREQUAL unit)
      set(sources ${unit_sources})
      set(program ${name})
    else()
      set(sources ${x_sources})
      set(program ${name}_x)
    endif()
    if(NOT sources)
      continue()
    endif()
    add_executable(${program} ${sources})
    target_link_libraries(${program} PRIVATE ${T_LIBS} morvane_test_support GTest::gtest GTest::gtest_main)
    if(T_DEFINES)
      target_compile_definitions(${program} PRIVATE ${T_DEFINES})
    endif()
    if(T_DEPENDS)
      add_dependencies(${program} ${T_DEPENDS})
    endif()
    gtest_discover_tests(${program} NO_PRETTY_VALUES TEST_PREFIX "${T_PREFIX}" PROPERTIES LABELS ${kind}
      DISCOVERY_TIMEOUT 30)
  endforeach()
endfunction()

# morvane_fuzz(<name> SOURCE <file> LIBS <libs...> CORPUS <dir> [MAX_LEN <bytes>] [DEPENDS <targets...>])
# With MORVANE_FUZZ (clang) a libFuzzer program; otherwise a replay program
# that feeds every file of the seed corpus to the target, run as a test.
# MAX_LEN: the largest input the fuzzer makes (default 64 KiB, so that deep
# and long structures are reached, not only the 4 KiB libFuzzer starts with).
# DEPENDS: targets that make the seed corpus. The program's name is left in
# <name>_PROGRAM for the caller.
function(morvane_fuzz name)
  cmake_parse_arguments(F "" "SOURCE;CORPUS;MAX_LEN" "LIBS;DEPENDS" ${ARGN})
  if(NOT F_MAX_LEN)
    set(F_MAX_LEN 65536)
  endif()
  if(MORVANE_FUZZ)
    set(program ${name})
    add_executable(${program} ${F_SOURCE})
    target_compile_options(${program} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${program} PRIVATE -fsanitize=fuzzer,address,undefined)
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    set_property(GLOBAL APPEND PROPERTY MORVANE_FUZZERS "${name}|${F_CORPUS}|${F_MAX_LEN}")
  else()
    set(program ${name}_replay)
    add_executable(${program} ${F_SOURCE} ${PROJECT_SOURCE_DIR}/tests/support/FuzzReplayMain.cpp)
    add_test(NAME ${name}_corpus COMMAND ${program} ${F_CORPUS})
    set_tests_properties(${name}_corpus PROPERTIES LABELS unit)
  endif()
  target_link_libraries(${program} PRIVATE ${F_LIBS})
  if(F_DEPENDS)
    add_dependencies(${program} ${F_DEPENDS})
  endif()
  set(${name}_PROGRAM ${program} PARENT_SCOPE)
endfunction()
