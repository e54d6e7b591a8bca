mendrel_add_bench(bench_outside_input SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_outside_input.cpp LIBS zorncad_core)
target_include_directories(bench_outside_input PRIVATE ${PROJECT_SOURCE_DIR}/tests)
