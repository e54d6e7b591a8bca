mendrel_add_bench(bench_report_box SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_report_box.cpp LIBS zorncad_ui)
