mendrel_add_bench(bench_open SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_open.cpp LIBS zorncad_ui)
target_compile_definitions(bench_open PRIVATE
  BENCH_DXF_FILE="${CMAKE_CURRENT_BINARY_DIR}/bench_dxf_input.dxf"
  BENCH_NATIVE_FILE="${CMAKE_CURRENT_BINARY_DIR}/bench_open_input.zorncad"
  BENCH_DXF_MAKER="${CMAKE_CURRENT_SOURCE_DIR}/make_bench_dxf.py"
  BENCH_SMALL_SVG="${PROJECT_SOURCE_DIR}/tests/fixtures/svg/corners.svg")
