mendrel_add_bench(bench_engine_gcode SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_engine_gcode.cpp LIBS torvex)
