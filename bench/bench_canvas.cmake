mendrel_add_bench(bench_canvas SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_canvas.cpp LIBS zorncad_ui)
target_compile_definitions(bench_canvas PRIVATE
  BENCH_DXF_FILE="${CMAKE_CURRENT_BINARY_DIR}/bench_dxf_input.dxf"
  BENCH_DXF_MAKER="${CMAKE_CURRENT_SOURCE_DIR}/make_bench_dxf.py")
