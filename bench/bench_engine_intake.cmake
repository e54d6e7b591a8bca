mendrel_add_bench(bench_engine_intake SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_engine_intake.cpp LIBS torvex)
