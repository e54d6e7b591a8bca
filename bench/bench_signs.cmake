mendrel_add_bench(bench_signs SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_signs.cpp LIBS zorncad_core)
