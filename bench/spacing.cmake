# One drain spacing by Hooghoudt's equation: the equivalent depth alone and the full search.
add_executable(spacing_bench ${CMAKE_CURRENT_LIST_DIR}/spacing_bench.cpp)
target_link_libraries(spacing_bench PRIVATE tilewise_spacing benchmark::benchmark
  tilewise_warnings)
