# The test run's registration on a small program (grouping_sample.cpp), run
# as a test (cmake -P):
# - every test the program lists is in a group and runs, whatever its printed
#   parameter holds;
# - a test that ends the process (status 0) fails its group, naming it where
#   an exit handler runs; one that calls _exit(0) fails it all the same;
# - a test a parameter's printed name disables is in no group;
# - a group whose filter names a test the program lacks fails;
# - a test name no filter can take stops the registration.
#   SAMPLE        the sample program
#   GROUP_SCRIPT  cmake/GroupTests.cmake
#   CTEST         the ctest program
#   WORK          a folder of its own
cmake_minimum_required(VERSION 3.22)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(_failures "")
macro(_fail _what)
  string(APPEND _failures "\n  ${_what}")
endmacro()

macro(_register _groups)
  execute_process(COMMAND "${CMAKE_COMMAND}" -D "TEST_EXECUTABLE=${SAMPLE}" -D "WORKING_DIR=${WORK}"
                          -D "CTEST_FILE=${_groups}" -D "TIMES=${WORK}/no-times.txt" -D DEFAULT_MS=1000
                          -D GROUP_MS=8000 -D LONG= -D ENVIRONMENT= ${ARGN} -P "${GROUP_SCRIPT}"
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
endmacro()

# Runs the groups a CTest file in `_dir` registers: the run's output in
# `_output`, the names of the groups that failed, sorted, in `_failed_out`.
macro(_run_groups _dir _output _failed_out)
  execute_process(COMMAND "${CTEST}" -V WORKING_DIRECTORY "${_dir}" RESULT_VARIABLE _rc OUTPUT_VARIABLE ${_output}
                  ERROR_VARIABLE ${_output})
  string(REGEX MATCHALL "[0-9]+ - [^\n]* \\(Failed\\)" ${_failed_out} "${${_output}}")
  string(REGEX REPLACE "[0-9]+ - ([^;]*) \\(Failed\\)" "\\1" ${_failed_out} "${${_failed_out}}")
  list(SORT ${_failed_out})
endmacro()

# Fails unless each of the tests passed in the run's output; `_where` names the run.
macro(_expect_ran _output _where)
  foreach(_test IN LISTS _ran)
    string(FIND "${${_output}}" "[       OK ] ${_test} (" _at)
    if(_at EQUAL -1)
      _fail("${_where}${_test} did not run")
    endif()
  endforeach()
endmacro()

# Registration, and a run of what it registered, with a group that names a
# test the program lacks beside it.
_register("${WORK}/groups.cmake")
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "registering the sample's tests failed:\n${_out}")
endif()
file(WRITE "${WORK}/CTestTestfile.cmake"
     "include([==[${WORK}/groups.cmake]==])\n"
     "add_test(NamesAMissingTest [==[${SAMPLE}]==] --gtest_filter=After.One:After.Gone)\n")
_run_groups("${WORK}" _run _failed)

set(_ran)
foreach(_i RANGE 0 7)
  list(APPEND _ran "Parameters/Awkward.IsRegisteredAndRuns/${_i}")
endforeach()
list(APPEND _ran After.One After.Two EndsEarly.First FastEnd.First Names/Named.RunsUnlessDisabled/On)
_expect_ran(_run "")
foreach(_test After.DISABLED_Off EndsEarly.Last QuickEnd.Last FastEnd.Last Names/Named.RunsUnlessDisabled/DISABLED_Off)
  string(FIND "${_run}" "[       OK ] ${_test} (" _at)
  if(NOT _at EQUAL -1)
    _fail("${_test} ran")
  endif()
endforeach()
# The groups that fail, and only those.
if(NOT _failed STREQUAL "EndsEarly.*;FastEnd.*;NamesAMissingTest;QuickEnd.*")
  _fail("failed groups: '${_failed}', expected EndsEarly.*, FastEnd.*, NamesAMissingTest and QuickEnd.*")
endif()
foreach(_said "EndsEarly.ExitsWithStatusZero ended the process" "QuickEnd.QuickExitsWithStatusZero ended the process"
              "the filter names After.Gone, a test this program does not have"
              "the program ended without gtest's summary")
  string(FIND "${_run}" "${_said}" _at)
  if(_at EQUAL -1)
    _fail("the run does not say \"${_said}\"")
  endif()
endforeach()

# Small suites packed into shared processes: every test still runs once, and
# a test that ends the process fails the packed group it is in.
file(MAKE_DIRECTORY "${WORK}/packed")
_register("${WORK}/packed/groups.cmake" -D PACK=ON)
if(NOT _rc EQUAL 0)
  _fail("registering the sample's tests packed failed:\n${_out}")
else()
  file(COPY_FILE "${WORK}/packed/groups.cmake" "${WORK}/packed/CTestTestfile.cmake")
  _run_groups("${WORK}/packed" _packed_run _packed_failed)
  _expect_ran(_packed_run "packed: ")
  string(REGEX MATCHALL "Test +#[0-9]+: " _packed "${_packed_run}")
  list(LENGTH _packed _n_packed)
  # The listing's order: After, EndsEarly, QuickEnd, FastEnd, Parameters/Awkward,
  # Names/Named; a second of each at eight seconds to a group.
  if(NOT _packed_failed STREQUAL "After.* to QuickEnd.* (3 suites);FastEnd.*")
    _fail("packed: failed groups '${_packed_failed}', expected After.* to QuickEnd.* (3 suites) and FastEnd.*")
  endif()
  if(NOT _n_packed EQUAL 4)
    _fail("packed: ${_n_packed} groups ran, expected 4")
  endif()
endif()

# A name a filter cannot take.
set(ENV{ZQ_SAMPLE_ODD_NAME} 1)
_register("${WORK}/odd.cmake")
unset(ENV{ZQ_SAMPLE_ODD_NAME})
if(_rc EQUAL 0 OR EXISTS "${WORK}/odd.cmake")
  _fail("a test named Odd.Name;with[ was registered")
endif()
string(FIND "${_out}" "Name;with[" _at)
if(_at EQUAL -1)
  _fail("registration's refusal does not name Odd.Name;with[:\n${_out}")
endif()

if(_failures)
  message(FATAL_ERROR "${_failures}\n\nThe run of the sample's groups:\n${_run}")
endif()
message(STATUS "every test registered and run; the groups that end early or name a missing test fail")
