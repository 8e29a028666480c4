# `qv_tests` builds every test program and what the tests run, and nothing
# else: the sanitizer run builds only that.
if(NOT TARGET qv_tests)
  add_custom_target(qv_tests)
endif()

# A test program starts in about a quarter of a second under the sanitizers
# (shadow memory, the leak check at its end), longer than most tests run: so
# CTest runs each program's tests in shares of about this many, one process
# per share, and a failing share names its failed tests. 1 registers every
# test on its own, as `ctest -R <test>` wants.
set(QV_TEST_SHARE 12 CACHE STRING "Tests per CTest process; 1 runs every test in its own")

# One test executable per area: every *.cpp of the folder, labelled with the area
# so that `ctest -L <label>` runs it alone.
#   qv_add_test_suite(name label libraries... [SHARE n] [ALONE test...] [DIRS dir...])
# DIRS adds the *.cpp of sub-folders, where the tests mirror the sub-folders
# of their sources.
# SHARE gives programs of long tests smaller shares, so that they spread
# over the cores; ALONE names the tests (Suite.Name) that end something the
# process cannot get back and run each in a process of its own.
function(qv_add_test_suite name label)
  cmake_parse_arguments(PARSE_ARGV 2 _qv "" "SHARE" "ALONE;DIRS")
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(_dir IN LISTS _qv_DIRS)
    file(GLOB _more CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/*.cpp)
    list(APPEND _sources ${_more})
  endforeach()
  # shared helpers are libraries of their own (tests/CMakeLists.txt)
  list(FILTER _sources EXCLUDE REGEX "/(UxThemeFake|MediaTestSupport|ControlTestSupport)\\.cpp$")
  add_executable(${name} ${_sources})
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${QV_TEST_UNITY_BATCH})
  add_dependencies(qv_tests ${name})
  # GoogleTest's header is most of what a small test file compiles.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  # The tests' own code compiles unoptimised in every build: half the
  # compile time of -O1 and a third of -O2 (GoogleTest's macros make large
  # functions), while the code under test keeps its optimisation (and under
  # the sanitizers the checks see every access).
  target_compile_options(${name} PRIVATE -O0)
  target_link_libraries(${name} PRIVATE ${_qv_UNPARSED_ARGUMENTS} qv_test_support qv_test_main GTest::gtest)
  set(_share ${QV_TEST_SHARE})
  if(_qv_SHARE AND _share GREATER 1 AND _qv_SHARE LESS _share)
    set(_share ${_qv_SHARE})
  endif()
  if(_share LESS_EQUAL 1)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS ${label}
      # the unit suites run on the memory-only display whatever DISPLAY says
      ENVIRONMENT QV_DISPLAY_DRIVER=headless
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    return()
  endif()
  # The shares are counted when CTest starts, from the program's own list,
  # so that a new test needs no new configure run.
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/${name}_shares.cmake)
  file(GENERATE OUTPUT ${_include} CONTENT
"set(QV_SHARE_PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(QV_SHARE_NAME ${name})
set(QV_SHARE_LABEL ${label})
set(QV_SHARE_SIZE ${_share})
set(QV_SHARE_ALONE [==[${_qv_ALONE}]==])
set(QV_SHARE_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/QvTestShares.ctest.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()

# An X11 smoke test (label x11) starts before the unit tests: each waits on
# its server more than it computes, and the longest started last would end
# the run alone (its COST, if any, orders the X11 tests among themselves).
# Its time limit is the run's at least: a script gives up on each of its
# waits by itself and says why, and on a busy machine it may take many
# times its usual time, so the limit is there only to end a hang.
function(qv_x11_script test)
  get_test_property(${test} COST _cost)
  if(NOT _cost)
    set(_cost 0)
  endif()
  math(EXPR _cost "1000 + ${_cost}")
  get_test_property(${test} TIMEOUT _timeout)
  if(NOT _timeout OR _timeout LESS 600)
    set(_timeout 600)
  endif()
  set_tests_properties(${test} PROPERTIES COST ${_cost} TIMEOUT ${_timeout})
endfunction()
