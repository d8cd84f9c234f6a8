# A target with no Qt classes or forms among its sources runs no moc or uic:
# its units use the form headers its libraries generate (public, see
# zq_folder_library) rather than generating them again.
function(zq_generate_only_when_needed target)
  foreach(_f IN LISTS ARGN)
    if(_f MATCHES "\\.(ui|qrc)$")
      return()
    endif()
    file(STRINGS ${_f} _qt_class REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
    if(_qt_class)
      return()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()

# One static library per source folder. Sources (.cpp, .h, .ui) are picked up by
# glob so that adding a file needs no edit here; CONFIGURE_DEPENDS re-globs on build.
function(zq_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
  set(_cpp ${_src})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(NOT _cpp)
    # A folder not built yet: keep the chain of dependencies intact.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    if(ARG_DEPS)
      target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
    return()
  endif()
  add_library(${name} STATIC ${_src})
  # Its generated form headers are public too: the test programs reach the
  # forms' controls through them.
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/include)
  set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  zq_generate_only_when_needed(${name} ${_src})
endfunction()

# A test program's own code is glue around the program's: unoptimised it
# compiles in about three quarters of the time, and the program's code it
# drives keeps the build's flags.
function(zq_test_code_options target)
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# The Qt test programs parse the GoogleTest, Qt Test and widget headers once for
# all of them: every one reuses the header precompiled in tests/support (the
# same flags and definitions, so the compiler takes it). -DZQ_TEST_PCH=OFF
# compiles them without it, e.g. to find a test file that lacks an include.
option(ZQ_TEST_PCH "Test programs share one precompiled header" ON)
function(zq_test_headers target)
  if(ZQ_TEST_PCH)
    target_precompile_headers(${target} REUSE_FROM zq_test_pch)
  endif()
  target_link_libraries(${target} PRIVATE Qt6::Test)
endfunction()

# One test executable per test folder, every TEST registered with CTest.
# Tests run offscreen with no display and find the built data beside the program.
function(zq_folder_tests name)
  # QT: the tests need a QApplication (zq_qt_test_main); otherwise gtest's own main.
  # COST, LONG: see zq_group_tests.
  cmake_parse_arguments(ARG "QT" "COST;LONG" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src} $<TARGET_OBJECTS:zq_host_port_guard>)
  file(GLOB _forms ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  zq_generate_only_when_needed(${name} ${_src} ${_forms})
  # Test files are small beside the GoogleTest, Qt Test and widget headers each
  # one parses: eight to a unit parse them half as often as four, and the
  # units still outnumber the cores.
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 8)
  zq_test_code_options(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} zq_qt_test_main GTest::gtest GTest::gmock)
    zq_test_headers(${name})
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  endif()
  target_compile_definitions(${name} PRIVATE
      ZQ_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
      ZQ_BIN_DIR="${ZQ_OUTPUT_DIR}")
  zq_group_tests(${name} COST "${ARG_COST}" LONG "${ARG_LONG}")
endfunction()

# Registers a test program's tests with CTest once it is linked, a few to a
# process (cmake/GroupTests.cmake), sized and ordered by tests/suite_times.txt.
# COST: about how many seconds a test of a suite that file does not name takes
# (1 when not given). LONG: a pattern of tests that take many times a usual one
# (tables over the whole catalogue): each runs alone.
function(zq_group_tests target)
  cmake_parse_arguments(ARG "" "COST;LONG" "" ${ARGN})
  if(NOT ARG_COST)
    set(ARG_COST 1)
  endif()
  math(EXPR _default_ms "${ARG_COST} * 1000")
  set(_base ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(_times ${PROJECT_SOURCE_DIR}/tests/suite_times.txt)
  add_custom_command(TARGET ${target} POST_BUILD
      BYPRODUCTS ${_base}_groups.cmake
      COMMAND ${CMAKE_COMMAND}
              -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
              -D "WORKING_DIR=${ZQ_OUTPUT_DIR}"
              -D "CTEST_FILE=${_base}_groups.cmake"
              -D "TIMES=${_times}"
              -D "DEFAULT_MS=${_default_ms}"
              -D "GROUP_MS=16000"
              -D "LONG=${ARG_LONG}"
              -D PACK=ON
              -D "ENVIRONMENT=QT_QPA_PLATFORM=offscreen"
              -P ${PROJECT_SOURCE_DIR}/cmake/GroupTests.cmake
      VERBATIM)
  # New times regroup the tests at the next build.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_times})
  file(WRITE ${_base}_include.cmake
       "if(EXISTS \"${_base}_groups.cmake\")\n"
       "  include(\"${_base}_groups.cmake\")\n"
       "else()\n"
       "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_base}_include.cmake)
endfunction()
