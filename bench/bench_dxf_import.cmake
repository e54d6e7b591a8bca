mendrel_add_bench(bench_dxf_import SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_dxf_import.cpp LIBS zorncad_ui)
target_compile_definitions(bench_dxf_import PRIVATE
  BENCH_DXF_IMPORT_FILE="${CMAKE_CURRENT_BINARY_DIR}/bench_dxf_import_input.dxf"
  BENCH_DXF_IMPORT_MAKER="${CMAKE_CURRENT_SOURCE_DIR}/make_dxf_import_file.py")
