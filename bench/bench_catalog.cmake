mendrel_add_bench(bench_catalog SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_catalog.cpp LIBS zorncad_ui)
