# OpenCV draws the trace benchmark's picture.
mendrel_add_bench(bench_svg SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_svg.cpp LIBS zorncad_core opencv_codecs)
target_include_directories(bench_svg PRIVATE ${PROJECT_SOURCE_DIR}/tests)
