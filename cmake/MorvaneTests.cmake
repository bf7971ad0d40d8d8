include(GoogleTest)

# morvane_tests(<name> LIBS <libs...>)
# In the calling folder, test_*.cpp become the test program <name> (no display
# needed, label "unit"), xtest_*.cpp become <name>_x (real windows under X,
# label "x11"). Each GoogleTest case is its own ctest test.
function(morvane_tests name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB unit_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  file(GLOB x_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/xtest_*.cpp)
  if(unit_sources)
    add_executable(${name} ${unit_sources})
    target_link_libraries(${name} PRIVATE ${T_LIBS} morvane_test_support GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${name} NO_PRETTY_VALUES PROPERTIES LABELS unit DISCOVERY_TIMEOUT 30)
  endif()
  if(x_sources)
    add_executable(${name}_x ${x_sources})
    target_link_libraries(${name}_x PRIVATE ${T_LIBS} morvane_test_support GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${name}_x NO_PRETTY_VALUES PROPERTIES LABELS x11 DISCOVERY_TIMEOUT 30)
  endif()
endfunction()

# morvane_fuzz(<name> SOURCE <file> LIBS <libs...> CORPUS <dir>)
# With MORVANE_FUZZ (clang) a libFuzzer program; otherwise a replay program
# that feeds every file of the seed corpus to the target, run as a test.
function(morvane_fuzz name)
  cmake_parse_arguments(F "" "SOURCE;CORPUS" "LIBS" ${ARGN})
  if(MORVANE_FUZZ)
    add_executable(${name} ${F_SOURCE})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    set_property(GLOBAL APPEND PROPERTY MORVANE_FUZZERS "${name}|${F_CORPUS}")
  else()
    add_executable(${name}_replay ${F_SOURCE} ${PROJECT_SOURCE_DIR}/tests/support/FuzzReplayMain.cpp)
    target_link_libraries(${name}_replay PRIVATE ${F_LIBS})
    add_test(NAME ${name}_corpus COMMAND ${name}_replay ${F_CORPUS})
    set_tests_properties(${name}_corpus PROPERTIES LABELS unit)
  endif()
endfunction()

# morvane_link_existing(<target> <PUBLIC|PRIVATE> <libs...>)
# Links the libraries of the list that exist (layers are built in parallel;
# a folder links what is there).
function(morvane_link_existing target scope)
  foreach(lib ${ARGN})
    if(TARGET ${lib})
      target_link_libraries(${target} ${scope} ${lib})
    endif()
  endforeach()
endfunction()

# morvane_add_subdirectories(): every child folder with a CMakeLists.txt.
macro(morvane_add_subdirectories)
  file(GLOB _children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(_child ${_children})
    if(IS_DIRECTORY ${_child} AND EXISTS ${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()
