mendrel_add_bench(bench_online SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_online.cpp LIBS zorncad_ui)
target_include_directories(bench_online PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(bench_online PRIVATE MENDREL_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
