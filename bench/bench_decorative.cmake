mendrel_add_bench(bench_decorative SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_decorative.cpp LIBS zorncad_core)
