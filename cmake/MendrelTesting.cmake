include(GoogleTest)

# One GoogleTest executable per area:
#   mendrel_add_test(test_geom SOURCES a_test.cpp b_test.cpp LIBS zorncad_core [OWN_APP])
# The shared main (tests/support) gives every test process private config,
# data, runtime and home folders and one application object, so cases that
# ctest runs side by side never share settings or sockets, and no test needs a
# display; with OWN_APP the tests make their application object themselves.
# MENDREL_TEST_TMP is a scratch folder of the test program.
function(mendrel_add_test name)
  cmake_parse_arguments(ARG "OWN_APP" "" "SOURCES;LIBS" ${ARGN})
  set(main mendrel_test_main)
  if(ARG_OWN_APP)
    set(main mendrel_test_main_own_app)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${main} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    MENDREL_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    MENDREL_TEST_TMP="${PROJECT_BINARY_DIR}/test-tmp/${name}")
  file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/test-tmp/${name}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# Google Benchmark programs are built in CI but only run by hand.
function(mendrel_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# The tests of one area: every *_test.cpp in the calling folder and in the
# subfolders named by FOLDERS, in one executable.
# Several people add test files to an area at once, so the list is globbed.
function(mendrel_area_tests name)
  cmake_parse_arguments(ARG "OWN_APP" "" "LIBS;FOLDERS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(folder ${ARG_FOLDERS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  set(own_app "")
  if(ARG_OWN_APP)
    set(own_app OWN_APP)
  endif()
  if(sources)
    mendrel_add_test(${name} SOURCES ${sources} LIBS ${ARG_LIBS} ${own_app})
  endif()
endfunction()

# The sources of one area folder, added to a library that spans several folders.
function(mendrel_area_sources target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    target_sources(${target} PRIVATE ${sources})
  endif()
endfunction()
