mendrel_add_bench(bench_engine_plan SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_engine_plan.cpp LIBS torvex)
