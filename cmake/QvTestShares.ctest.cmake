# Read by CTest (see qv_add_test_suite): lists the program's tests and adds
# one CTest test per share of them, GoogleTest's own sharding picking each
# share's tests (every Nth, so that the long tests of one suite spread over
# the shares), and one test for each test that must run alone.
execute_process(COMMAND "${QV_SHARE_PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${QV_SHARE_DIR}"
  OUTPUT_VARIABLE _qv_out ERROR_VARIABLE _qv_err RESULT_VARIABLE _qv_rc TIMEOUT 120)
if(NOT _qv_rc EQUAL 0)
  # the program cannot even list its tests: a test that runs it says why
  add_test("${QV_SHARE_NAME}.list" "${QV_SHARE_PROGRAM}" --gtest_list_tests)
  set_tests_properties("${QV_SHARE_NAME}.list" PROPERTIES LABELS "${QV_SHARE_LABEL}" WORKING_DIRECTORY "${QV_SHARE_DIR}")
  return()
endif()
# brackets and semicolons in parameter texts would bend the list
string(REGEX REPLACE "[][;]" "_" _qv_out "${_qv_out}")
string(REPLACE "\n" ";" _qv_lines "${_qv_out}")
set(_qv_count 0)
set(_qv_alone_found)
foreach(_qv_line IN LISTS _qv_lines)
  # a suite line ("Suite." with maybe "  # TypeParam = ...") then its tests,
  # two spaces in ("  Name" with maybe "  # GetParam() = ...")
  if(_qv_line MATCHES "^([^ #][^ ]*)")
    set(_qv_suite "${CMAKE_MATCH_1}")
  elseif(_qv_line MATCHES "^  ([^ ]+)")
    set(_qv_test "${_qv_suite}${CMAKE_MATCH_1}")
    list(FIND QV_SHARE_ALONE "${_qv_test}" _qv_at)
    if(_qv_at GREATER -1)
      list(APPEND _qv_alone_found "${_qv_test}")
    else()
      math(EXPR _qv_count "${_qv_count} + 1")
    endif()
  endif()
endforeach()
set(_qv_env "QV_DISPLAY_DRIVER=headless")
set(_qv_filter "*")
if(_qv_alone_found)
  list(JOIN _qv_alone_found ":" _qv_skip)
  set(_qv_filter "-${_qv_skip}")
endif()
if(_qv_count GREATER 0)
  math(EXPR _qv_shares "(${_qv_count} + ${QV_SHARE_SIZE} - 1) / ${QV_SHARE_SIZE}")
  math(EXPR _qv_last "${_qv_shares} - 1")
  foreach(_qv_i RANGE ${_qv_last})
    math(EXPR _qv_n "${_qv_i} + 1")
    set(_qv_name "${QV_SHARE_NAME}/${_qv_n}-of-${_qv_shares}")
    add_test("${_qv_name}" "${QV_SHARE_PROGRAM}" "--gtest_filter=${_qv_filter}")
    set_tests_properties("${_qv_name}" PROPERTIES LABELS "${QV_SHARE_LABEL}" WORKING_DIRECTORY "${QV_SHARE_DIR}"
      ENVIRONMENT "${_qv_env};GTEST_TOTAL_SHARDS=${_qv_shares};GTEST_SHARD_INDEX=${_qv_i}")
  endforeach()
endif()
foreach(_qv_test IN LISTS _qv_alone_found)
  add_test("${_qv_test}" "${QV_SHARE_PROGRAM}" "--gtest_filter=${_qv_test}")
  set_tests_properties("${_qv_test}" PROPERTIES LABELS "${QV_SHARE_LABEL}" WORKING_DIRECTORY "${QV_SHARE_DIR}"
    ENVIRONMENT "${_qv_env}")
endforeach()
