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
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# A test program's own code is glue around the program's: unoptimised it
# compiles in about three quarters of the time, and the program's code it
# drives keeps the build's flags.
function(zq_test_code_options target)
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# One test executable per test folder, every TEST registered with CTest.
# Tests run offscreen with no display and find the built data beside the program.
function(zq_folder_tests name)
  # QT: the tests need a QApplication (zq_qt_test_main); otherwise gtest's own main.
  # COST: about how many seconds a test of the folder takes; a parallel run
  # starts the long ones first, so none of them is left running alone at its end.
  # LONG: a pattern of the folder's tests that take many times a usual one
  # (tables over the whole catalogue): they get COST 40 and start first too.
  cmake_parse_arguments(ARG "QT" "COST;LONG" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src} $<TARGET_OBJECTS:zq_host_port_guard>)
  # Test files are small beside the GoogleTest, Qt Test and widget headers each
  # one parses: eight to a unit parse them half as often as four, and the
  # units still outnumber the cores.
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 8)
  zq_test_code_options(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} zq_qt_test_main GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  endif()
  target_compile_definitions(${name} PRIVATE
      ZQ_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
      ZQ_BIN_DIR="${ZQ_OUTPUT_DIR}")
  set(_cost)
  if(ARG_COST)
    set(_cost COST ${ARG_COST})
  endif()
  gtest_discover_tests(${name}
      WORKING_DIRECTORY ${ZQ_OUTPUT_DIR}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${_cost}
      DISCOVERY_TIMEOUT 60)
  if(ARG_LONG)
    # The discovered names are known only when CTest reads their list, so the
    # pattern is applied there, after the list.
    set(_long ${CMAKE_CURRENT_BINARY_DIR}/${name}_long_tests.cmake)
    file(WRITE ${_long}
         "foreach(_t IN LISTS ${name}_TESTS)\n"
         "  if(_t MATCHES [=[${ARG_LONG}]=])\n"
         "    set_tests_properties(\"\${_t}\" PROPERTIES COST 40)\n"
         "  endif()\n"
         "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_long})
  endif()
endfunction()
