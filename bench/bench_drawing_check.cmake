mendrel_add_bench(bench_drawing_check SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_drawing_check.cpp LIBS zorncad_core)
