mendrel_add_bench(bench_shop_jobs SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_shop_jobs.cpp LIBS zorncad_core)
target_compile_definitions(bench_shop_jobs PRIVATE
  BENCH_DXF_FILE="${CMAKE_CURRENT_BINARY_DIR}/bench_dxf_input.dxf"
  BENCH_DXF_MAKER="${CMAKE_CURRENT_SOURCE_DIR}/make_bench_dxf.py")
target_include_directories(bench_shop_jobs PRIVATE ${PROJECT_SOURCE_DIR}/tests)
