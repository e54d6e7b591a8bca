include(GoogleTest)

# One GoogleTest executable per area:
#   mendrel_add_test(test_geom SOURCES a_test.cpp b_test.cpp LIBS zorncad_core)
# Tests run with the offscreen Qt platform and private config/runtime folders,
# so they never touch the user's settings or need a display.
function(mendrel_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    MENDREL_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    MENDREL_TEST_TMP="${PROJECT_BINARY_DIR}/test-tmp/${name}")
  file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/test-tmp/${name}/config" "${PROJECT_BINARY_DIR}/test-tmp/${name}/runtime")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/test-tmp/${name}/config;XDG_RUNTIME_DIR=${PROJECT_BINARY_DIR}/test-tmp/${name}/runtime;HOME=${PROJECT_BINARY_DIR}/test-tmp/${name}")
endfunction()

# Google Benchmark programs are built in CI but only run by hand.
function(mendrel_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# The tests of one area: every *_test.cpp in the calling folder, in one executable.
# Several people add test files to an area at once, so the list is globbed.
function(mendrel_area_tests name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    mendrel_add_test(${name} SOURCES ${sources} LIBS ${ARG_LIBS})
  endif()
endfunction()

# The sources of one area folder, added to a library that spans several folders.
function(mendrel_area_sources target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    target_sources(${target} PRIVATE ${sources})
  endif()
endfunction()
