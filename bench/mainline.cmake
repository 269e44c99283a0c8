# SPDX-License-Identifier: MIT
# A main of 1,000 sections computed whole, beside as many one-section mains (run:
# mainline_bench).
add_executable(mainline_bench ${CMAKE_CURRENT_LIST_DIR}/mainline_bench.cpp)
target_link_libraries(mainline_bench PRIVATE tilewise_mainline benchmark::benchmark
  tilewise_warnings)
