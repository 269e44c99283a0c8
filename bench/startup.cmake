# SPDX-License-Identifier: MIT
# Start-up of the window beside a blank Qt window (run: tilewise_startup_bench).
if(TARGET tilewise)
  add_executable(tilewise_startup_bench ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
  target_link_libraries(tilewise_startup_bench PRIVATE Qt6::Widgets benchmark::benchmark
    tilewise_warnings)
  target_compile_definitions(tilewise_startup_bench PRIVATE
    TILEWISE_GUI_PATH="$<TARGET_FILE:tilewise>")
  add_dependencies(tilewise_startup_bench tilewise)
endif()
