# SPDX-License-Identifier: MIT
# A main of 1,000 and 10,000 sections computed whole, beside as many one-section mains, and whole
# drainage systems of 10,000 and 100,000 segments (run:
# mainline_bench).
add_executable(mainline_bench ${CMAKE_CURRENT_LIST_DIR}/mainline_bench.cpp)
target_link_libraries(mainline_bench PRIVATE tilewise_mainline tilewise_system benchmark::benchmark
  tilewise_warnings)
