mendrel_add_bench(bench_curves SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_curves.cpp LIBS zorncad_core)
