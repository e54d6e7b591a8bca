mendrel_add_bench(bench_shop_export SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_shop_export.cpp LIBS zorncad_core)
