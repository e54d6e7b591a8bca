mendrel_add_bench(bench_regions SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_regions.cpp LIBS zorncad_core)
target_compile_definitions(bench_regions PRIVATE BENCH_DXF_FILE="${CMAKE_CURRENT_BINARY_DIR}/bench_dxf_input.dxf")
