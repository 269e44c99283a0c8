# SPDX-License-Identifier: MIT
# The drainage system's plan, profile, file opening and report (run: system_drawing_bench).
if(TARGET tilewise_render AND TARGET tilewise_system_presenter)
  add_executable(system_drawing_bench ${CMAKE_CURRENT_LIST_DIR}/system_drawing_bench.cpp)
  target_include_directories(system_drawing_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/render)
  target_link_libraries(system_drawing_bench PRIVATE tilewise_render tilewise_system_presenter benchmark::benchmark
    tilewise_warnings)
endif()
