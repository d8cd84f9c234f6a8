# Run after a test program is linked (cmake -P): lists its tests and writes the
# CTest file that runs them a few to a process. Starting a test process (loading
# the Qt libraries, the first window) costs more than most tests themselves, so
# each suite runs in groups of about GROUP_MS milliseconds' worth; each test
# still starts in folders and settings of its own (tests/support/qt_test_main.cpp).
#   TEST_EXECUTABLE  the test program
#   WORKING_DIR      where it runs
#   CTEST_FILE       the file written
#   TIMES            tests/suite_times.txt: milliseconds a test of a suite takes
#                    (Suite.Test: one test that runs alone)
#   DEFAULT_MS       the same for a suite the file does not name
#   GROUP_MS         the time a group aims at
#   LONG             a pattern of tests that each run alone
#   PACK             ON: suites that fit in one group share a process with the
#                    suites beside them, up to GROUP_MS (a process's start and
#                    first window cost more than most small suites themselves)
#   ENVIRONMENT      set for every test
# A group's COST is its time in seconds: a parallel run starts the long ones
# first, so none is left running alone at its end.
cmake_minimum_required(VERSION 3.22)

# The listing is read from gtest's XML form: the text form prints each
# parameter after a "#" on the test's line, and a parameter may hold anything
# (a "[" alone joins the lines after it into one entry of a CMake list).
set(_xml_file "${CTEST_FILE}.listing.xml")
file(REMOVE "${_xml_file}")
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests "--gtest_output=xml:${_xml_file}"
                WORKING_DIRECTORY "${WORKING_DIR}"
                TIMEOUT 60
                OUTPUT_VARIABLE _listing
                ERROR_VARIABLE _errors
                RESULT_VARIABLE _result)
if(NOT _result EQUAL 0 OR NOT EXISTS "${_xml_file}")
  file(REMOVE "${CTEST_FILE}" "${_xml_file}")
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${_result}):\n${_listing}\n${_errors}")
endif()
file(READ "${_xml_file}" _xml)
file(REMOVE "${_xml_file}")

# A filter can name a test only when its name holds none of the characters a
# filter or a CMake list reads otherwise: such a test would never run.
macro(_zq_refuse _why)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "Registering the tests of ${TEST_EXECUTABLE}: ${_why}")
endmacro()
set(_name_chars "A-Za-z0-9_/.")
if(NOT _xml MATCHES "<testsuites tests=\"([0-9]+)\"")
  _zq_refuse("the listing holds no count of tests")
endif()
set(_listed_count ${CMAKE_MATCH_1})
string(REGEX MATCHALL "<testsuite " _all_suites "${_xml}")
string(REGEX MATCHALL "<testcase " _all_cases "${_xml}")
string(REGEX MATCHALL "<test(suite|case) name=\"[${_name_chars}]+\"" _entries "${_xml}")
set(_suite_entries ${_entries})
list(FILTER _suite_entries INCLUDE REGEX "^<testsuite ")
list(LENGTH _all_suites _n_suites)
list(LENGTH _all_cases _n_cases)
list(LENGTH _entries _n_entries)
list(LENGTH _suite_entries _n_suite_entries)
math(EXPR _n_case_entries "${_n_entries} - ${_n_suite_entries}")
if(NOT _n_suite_entries EQUAL _n_suites OR NOT _n_case_entries EQUAL _n_cases)
  string(REGEX MATCH "<test(suite|case) name=\"[^\"]*[^${_name_chars}\"][^\"]*\"" _odd "${_xml}")
  _zq_refuse("a filter cannot name ${_odd} (a name takes letters, digits, '_', '/' and '.')")
endif()
if(NOT _n_cases EQUAL _listed_count)
  _zq_refuse("the listing counts ${_listed_count} tests and names ${_n_cases}")
endif()

# Suites in the order the program runs them, each with its tests; the tests
# to run (all but the disabled ones) in _listed.
set(_suites)
set(_suite)
set(_listed)
set(_disabled 0)
foreach(_entry IN LISTS _entries)
  if(_entry MATCHES "^<testsuite name=\"(.+)\"$")
    set(_suite "${CMAKE_MATCH_1}")
    list(APPEND _suites "${_suite}")
    set(_tests_of_${_suite})
  elseif(_entry MATCHES "^<testcase name=\"(.+)\"$" AND _suite)
    set(_test "${CMAKE_MATCH_1}")
    # As gtest reads it: a suite or test name that begins with DISABLED_ or
    # holds "/DISABLED_" (after a prefix, or a parameter's printed name).
    if(_suite MATCHES "^DISABLED_|/DISABLED_" OR _test MATCHES "^DISABLED_|/DISABLED_")
      math(EXPR _disabled "${_disabled} + 1")
    else()
      list(APPEND _tests_of_${_suite} "${_test}")
      list(APPEND _listed "${_suite}.${_test}")
    endif()
  endif()
endforeach()

get_filename_component(_program "${TEST_EXECUTABLE}" NAME)
if(EXISTS "${TIMES}")
  file(STRINGS "${TIMES}" _times REGEX "^${_program} ")
  foreach(_entry IN LISTS _times)
    if(_entry MATCHES "^[^ ]+ ([^ ]+) ([0-9]+)$")
      set(_ms_of_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    endif()
  endforeach()
endif()

set(_out "")
# One CTest test: a name, the tests it runs, their cost. It runs through
# run_group.sh, which passes it only when the program exits with status 0 and
# gtest's own summary counts every test its filter names as passed or
# skipped: a test that ends the process in any way leaves no such summary.
# (tests/support/run_to_the_end.cpp names the test that ended it.)
find_program(_bash bash)
if(NOT _bash)
  _zq_refuse("no bash to run the groups with")
endif()
set(_runner "${CMAKE_CURRENT_LIST_DIR}/run_group.sh")
set(_grouped)
macro(_zq_add_group _name _filter _count _ms)
  string(REPLACE ":" ";" _named "${_filter}")
  list(APPEND _grouped ${_named})
  math(EXPR _whole "${_ms} / 1000")
  math(EXPR _tenths "${_ms} % 1000 / 100")
  string(APPEND _out
         "add_test([==[${_name}]==] [==[${_bash}]==] [==[${_runner}]==] ${_count} [==[${TEST_EXECUTABLE}]==]"
         " [==[--gtest_filter=${_filter}]==])\n"
         "set_tests_properties([==[${_name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
         " ENVIRONMENT [==[${ENVIRONMENT}]==] COST ${_whole}.${_tenths}")
  # A test that skips itself makes its test skipped only when it runs alone:
  # in a group the others' outcome counts.
  if(${_count} EQUAL 1)
    string(APPEND _out " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
  endif()
  string(APPEND _out ")\n")
endmacro()

# Whole suites waiting to share one group: their tests, names and time.
set(_pack)
set(_pack_names)
set(_pack_ms 0)
macro(_zq_flush_pack)
  if(_pack)
    list(LENGTH _pack _count)
    list(LENGTH _pack_names _n_names)
    list(JOIN _pack ":" _filter)
    if(_count EQUAL 1)
      set(_name "${_pack}")
    elseif(_n_names EQUAL 1)
      set(_name "${_pack_names}.*")
    else()
      list(GET _pack_names 0 _first)
      list(GET _pack_names -1 _last)
      set(_name "${_first}.* to ${_last}.* (${_n_names} suites)")
    endif()
    _zq_add_group("${_name}" "${_filter}" ${_count} ${_pack_ms})
  endif()
  set(_pack)
  set(_pack_names)
  set(_pack_ms 0)
endmacro()

foreach(_suite IN LISTS _suites)
  if(DEFINED _ms_of_${_suite})
    set(_per ${_ms_of_${_suite}})
  else()
    set(_per ${DEFAULT_MS})
  endif()
  if(_per LESS 1)
    set(_per 1)
  endif()
  set(_short)
  foreach(_test IN LISTS _tests_of_${_suite})
    if(LONG AND "${_suite}.${_test}" MATCHES "${LONG}")
      # Its own time when known: the long ones start first, the longest first.
      if(DEFINED "_ms_of_${_suite}.${_test}")
        _zq_add_group("${_suite}.${_test}" "${_suite}.${_test}" 1 ${_ms_of_${_suite}.${_test}})
      else()
        _zq_add_group("${_suite}.${_test}" "${_suite}.${_test}" 1 ${_per})
      endif()
    else()
      list(APPEND _short "${_suite}.${_test}")
    endif()
  endforeach()
  list(LENGTH _short _n)
  if(_n EQUAL 0)
    continue()
  endif()
  # As many as fill the group's time, at least one, at most 32.
  math(EXPR _fit "${GROUP_MS} / ${_per}")
  if(_fit LESS 1)
    set(_fit 1)
  elseif(_fit GREATER 32)
    set(_fit 32)
  endif()
  math(EXPR _groups "(${_n} + ${_fit} - 1) / ${_fit}")
  if(PACK AND _groups EQUAL 1)
    math(EXPR _suite_ms "${_n} * ${_per}")
    list(LENGTH _pack _in_pack)
    math(EXPR _pack_after "${_pack_ms} + ${_suite_ms}")
    math(EXPR _count_after "${_in_pack} + ${_n}")
    if(_pack_after GREATER GROUP_MS OR _count_after GREATER 32)
      _zq_flush_pack()
    endif()
    list(APPEND _pack ${_short})
    list(APPEND _pack_names "${_suite}")
    math(EXPR _pack_ms "${_pack_ms} + ${_suite_ms}")
    continue()
  endif()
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
    math(EXPR _group_ms "${_count} * ${_per}")
    _zq_add_group("${_name}" "${_filter}" ${_count} ${_group_ms})
  endwhile()
endforeach()
_zq_flush_pack()

# Every test to run is in one group, and the groups name no other.
list(LENGTH _listed _n_listed)
list(LENGTH _grouped _n_grouped)
math(EXPR _n_all "${_n_listed} + ${_disabled}")
set(_unique ${_grouped})
list(REMOVE_DUPLICATES _unique)
list(LENGTH _unique _n_unique)
set(_missing ${_listed})
set(_extra ${_grouped})
if(_n_grouped GREATER 0)
  list(REMOVE_ITEM _missing ${_grouped})
endif()
if(_n_listed GREATER 0)
  list(REMOVE_ITEM _extra ${_listed})
endif()
list(LENGTH _missing _n_missing)
list(LENGTH _extra _n_extra)
if(NOT _n_all EQUAL _listed_count OR NOT _n_grouped EQUAL _n_listed OR NOT _n_unique EQUAL _n_grouped
   OR _n_missing GREATER 0 OR _n_extra GREATER 0)
  _zq_refuse("the groups differ from the listing: ${_listed_count} tests listed, ${_disabled} disabled, "
             "${_n_grouped} in groups (${_n_unique} different); in no group: ${_missing}; not listed: ${_extra}")
endif()

file(WRITE "${CTEST_FILE}" "${_out}")
