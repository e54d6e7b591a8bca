mendrel_add_bench(bench_document SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_document.cpp LIBS zorncad_core)
