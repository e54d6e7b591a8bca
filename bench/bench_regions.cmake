mendrel_add_bench(bench_regions SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_regions.cpp LIBS zorncad_core)
