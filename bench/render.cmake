# SPDX-License-Identifier: MIT
# The chart exports and the design report rendered into memory (run: render_bench).
if(TARGET tilewise_render)
  add_executable(render_bench ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp)
  target_link_libraries(render_bench PRIVATE tilewise_render benchmark::benchmark
    tilewise_warnings)
endif()
