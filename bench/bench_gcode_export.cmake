mendrel_add_bench(bench_gcode_export SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_gcode_export.cpp LIBS zorncad_core)
