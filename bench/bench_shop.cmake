mendrel_add_bench(bench_shop SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_shop.cpp LIBS zorncad_core)
