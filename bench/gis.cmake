# SPDX-License-Identifier: MIT
# A 10,000-line layout over a 2,000 x 2,000 elevation model imported, beside reading the same
# layout and raster plainly (run: gis_import_bench).
if(TARGET tilewise_gis)
  add_executable(gis_import_bench ${CMAKE_CURRENT_LIST_DIR}/gis_import_bench.cpp)
  target_link_libraries(gis_import_bench PRIVATE tilewise_gis benchmark::benchmark
    tilewise_warnings)
endif()
