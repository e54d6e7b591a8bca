mendrel_add_bench(bench_generators SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_generators.cpp LIBS zorncad_core)
