# SPDX-License-Identifier: MIT
# A batch row against the in-process Calculate that draws the chart, measured in one run
# (run: batch_bench); the peak memory of a million-row file is bench/batch_memory.sh.
add_executable(batch_bench ${CMAKE_CURRENT_LIST_DIR}/batch_bench.cpp)
target_link_libraries(batch_bench PRIVATE tilewise_batch tilewise_chart benchmark::benchmark
  tilewise_warnings)
