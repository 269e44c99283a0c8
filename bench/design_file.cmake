# SPDX-License-Identifier: MIT
# Reading design files of 10,000 and 100,000 sections and one holding a long unknown member
# (run: design_file_bench).
add_executable(design_file_bench ${CMAKE_CURRENT_LIST_DIR}/design_file_bench.cpp)
target_link_libraries(design_file_bench PRIVATE tilewise_mainline benchmark::benchmark
  tilewise_warnings)
