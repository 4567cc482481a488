# The benchmarks compare our voice with one built from the Synthesis ToolKit, so they need Google
# Benchmark and STK, neither of which the programs need: AUTO leaves them out when either is
# missing, ON makes both required.
if(SYNTH_BUILD_BENCH STREQUAL "AUTO")
  find_package(benchmark QUIET)
  find_package(STK QUIET)
  if(benchmark_FOUND AND STK_FOUND)
    add_subdirectory(bench)
  else()
    message(STATUS "Benchmarks not built: they need Google Benchmark (libbenchmark-dev) and the "
                   "Synthesis ToolKit (libstk-dev)")
  endif()
elseif(SYNTH_BUILD_BENCH)
  find_package(benchmark REQUIRED)
  find_package(STK REQUIRED)
  add_subdirectory(bench)
endif()
