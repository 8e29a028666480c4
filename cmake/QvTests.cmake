# `qv_tests` builds every test program and what the tests run, and nothing
# else: the sanitizer run builds only that.
if(NOT TARGET qv_tests)
  add_custom_target(qv_tests)
endif()

# One test executable per area: every *.cpp of the folder, labelled with the area
# so that `ctest -L <label>` runs it alone.
function(qv_add_test_suite name label)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # shared helpers are libraries of their own (tests/CMakeLists.txt)
  list(FILTER _sources EXCLUDE REGEX "/(UxThemeFake|MediaTestSupport|ControlTestSupport)\\.cpp$")
  add_executable(${name} ${_sources})
  add_dependencies(qv_tests ${name})
  # GoogleTest's header is most of what a small test file compiles. Clang
  # only: through a precompiled header GCC 12 reports -Warray-bounds from
  # inside libstdc++ that the plain compile does not.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  endif()
  target_link_libraries(${name} PRIVATE ${ARGN} qv_test_support GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${label}
    # the unit suites run on the memory-only display whatever DISPLAY says
    ENVIRONMENT QV_DISPLAY_DRIVER=headless
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
