mendrel_add_bench(bench_edit_commands SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_edit_commands.cpp LIBS zorncad_ui)
