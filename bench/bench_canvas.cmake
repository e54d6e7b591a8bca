mendrel_add_bench(bench_canvas SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_canvas.cpp LIBS zorncad_ui)
