# Calculate on a chart that draws nothing: each input combination, and the longest tile search.
add_executable(calculate_bench ${CMAKE_CURRENT_LIST_DIR}/calculate_bench.cpp)
target_link_libraries(calculate_bench PRIVATE tilewise_chart benchmark::benchmark tilewise_warnings)
