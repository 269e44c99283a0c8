# Calculate on a chart that draws nothing: each input combination, and the longest tile search;
# the design review of each combination's outcome.
add_executable(calculate_bench ${CMAKE_CURRENT_LIST_DIR}/calculate_bench.cpp)
target_link_libraries(calculate_bench PRIVATE tilewise_chart tilewise_review benchmark::benchmark
  tilewise_warnings)
