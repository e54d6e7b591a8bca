mendrel_add_bench(bench_geom SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_geom.cpp LIBS zorncad_core)
