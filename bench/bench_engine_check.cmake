mendrel_add_bench(bench_engine_check SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_engine_check.cpp LIBS torvex)
