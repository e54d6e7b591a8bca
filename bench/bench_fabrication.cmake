mendrel_add_bench(bench_fabrication SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_fabrication.cpp LIBS zorncad_core)
