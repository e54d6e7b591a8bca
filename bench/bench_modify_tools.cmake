mendrel_add_bench(bench_modify_tools SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_modify_tools.cpp LIBS zorncad_ui)
