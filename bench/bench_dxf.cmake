mendrel_add_bench(bench_dxf SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_dxf.cpp LIBS dxf zorncad_core)
target_compile_definitions(bench_dxf PRIVATE
  BENCH_DXF_FILE="${CMAKE_CURRENT_BINARY_DIR}/bench_dxf_input.dxf"
  BENCH_DXF_MAKER="${CMAKE_CURRENT_SOURCE_DIR}/make_bench_dxf.py")
