# The clipart comes from Debian's openclipart-svg; the benchmark refuses to run without it.
mendrel_add_bench(bench_art_export SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_art_export.cpp LIBS zorncad_core)
target_compile_definitions(bench_art_export PRIVATE
  BENCH_CLIPART_FILE="/usr/share/openclipart/svg/food/fruit/candied_apples_ganson.svg"
  BENCH_BRIDGED_CLIPART_FILE="/usr/share/openclipart/svg/signs_and_symbols/weather/lightning_jon_phillips_08.svg")
