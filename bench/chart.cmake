# The chart redraw on the Qt image surface beside the bare clearing of the same image.
add_executable(chart_bench ${CMAKE_CURRENT_LIST_DIR}/chart_bench.cpp)
target_link_libraries(chart_bench PRIVATE tilewise_render benchmark::benchmark tilewise_warnings)
