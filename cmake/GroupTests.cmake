# Run after a test program is linked (cmake -P): lists its tests and writes the
# CTest file that runs them a few to a process. Starting a test process (loading
# the Qt libraries, the first window) costs more than most tests themselves, so
# each suite runs in groups of up to GROUP_SIZE tests; each test still starts in
# folders and settings of its own (tests/support/qt_test_main.cpp).
#   TEST_EXECUTABLE  the test program
#   WORKING_DIR      where it runs
#   CTEST_FILE       the file written
#   GROUP_SIZE       tests to a process
#   COST             about how many seconds a test takes
#   LONG             a pattern of tests that take many times a usual one: each
#                    runs alone and starts first
#   ENVIRONMENT      set for every test
cmake_minimum_required(VERSION 3.22)

execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIR}"
                TIMEOUT 60
                OUTPUT_VARIABLE _listing
                ERROR_VARIABLE _errors
                RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${_result}):\n${_listing}\n${_errors}")
endif()

# Suites in the order the program runs them, each with its tests.
string(REPLACE ";" "\\;" _listing "${_listing}")
string(REPLACE "\n" ";" _lines "${_listing}")
set(_suites)
set(_suite)
foreach(_line IN LISTS _lines)
  string(REGEX REPLACE " *#.*$" "" _line "${_line}")
  if(_line MATCHES "^([^ ].*)\\.$")
    set(_suite "${CMAKE_MATCH_1}")
    list(APPEND _suites "${_suite}")
    set(_tests_of_${_suite})
  elseif(_line MATCHES "^  ([^ ]+)$" AND _suite)
    set(_test "${CMAKE_MATCH_1}")
    if(NOT _test MATCHES "^DISABLED_" AND NOT _suite MATCHES "^(.*/)?DISABLED_")
      list(APPEND _tests_of_${_suite} "${_test}")
    endif()
  endif()
endforeach()

if(NOT COST)
  set(COST 1)
endif()
if(NOT GROUP_SIZE OR GROUP_SIZE LESS 1)
  set(GROUP_SIZE 1)
endif()

set(_out "")
# One CTest test: a name, the tests it runs, their cost.
macro(_zq_add_group _name _filter _count _cost)
  string(APPEND _out
         "add_test([==[${_name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${_filter}]==])\n"
         "set_tests_properties([==[${_name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
         " ENVIRONMENT [==[${ENVIRONMENT}]==] COST ${_cost}")
  # A test that skips itself makes its test skipped only when it runs alone:
  # in a group the others' outcome counts.
  if(${_count} EQUAL 1)
    string(APPEND _out " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
  endif()
  string(APPEND _out ")\n")
endmacro()

foreach(_suite IN LISTS _suites)
  set(_short)
  foreach(_test IN LISTS _tests_of_${_suite})
    if(LONG AND "${_suite}.${_test}" MATCHES "${LONG}")
      _zq_add_group("${_suite}.${_test}" "${_suite}.${_test}" 1 40)
    else()
      list(APPEND _short "${_suite}.${_test}")
    endif()
  endforeach()
  list(LENGTH _short _n)
  if(_n EQUAL 0)
    continue()
  endif()
  math(EXPR _groups "(${_n} + ${GROUP_SIZE} - 1) / ${GROUP_SIZE}")
  # Groups of even size: 9 tests at 8 to a group run as 5 and 4, not 8 and 1.
  math(EXPR _size "(${_n} + ${_groups} - 1) / ${_groups}")
  set(_k 0)
  while(_short)
    math(EXPR _k "${_k} + 1")
    list(LENGTH _short _left)
    if(_left GREATER _size)
      list(SUBLIST _short 0 ${_size} _group)
      list(SUBLIST _short ${_size} -1 _short)
    else()
      set(_group ${_short})
      set(_short)
    endif()
    list(LENGTH _group _count)
    list(JOIN _group ":" _filter)
    if(_groups EQUAL 1 AND _count EQUAL 1)
      set(_name "${_group}")
    elseif(_groups EQUAL 1)
      set(_name "${_suite}.*")
    else()
      set(_name "${_suite}.* (${_k}/${_groups})")
    endif()
    math(EXPR _cost "${_count} * ${COST}")
    _zq_add_group("${_name}" "${_filter}" ${_count} ${_cost})
  endwhile()
endforeach()

file(WRITE "${CTEST_FILE}" "${_out}")
