mendrel_add_bench(bench_docks SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_docks.cpp LIBS zorncad_ui)
