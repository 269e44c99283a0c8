# The drain spacing window's plot of 200 points redrawn on an image the size of its export.
if(TARGET tilewise_window_spacing)
  add_executable(spacing_plot_bench ${CMAKE_CURRENT_LIST_DIR}/spacing_plot_bench.cpp)
  target_link_libraries(spacing_plot_bench PRIVATE tilewise_window_spacing benchmark::benchmark
    tilewise_warnings)
endif()
