# SPDX-License-Identifier: MIT
# One calculation as a whole process beside a C++ hello world (run: bench/process_bench.sh).
add_executable(hello_world ${CMAKE_CURRENT_LIST_DIR}/hello_world.cpp)
target_link_libraries(hello_world PRIVATE tilewise_warnings)
