// SPDX-License-Identifier: MIT
// tilewise-gis: the GIS subcommands of tilewise-cli (gis_command.h), which runs this program
// with its own arguments so that it alone loads GDAL.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "gis/gis_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return tilewise::gis::RunGisCommand(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tilewise-cli: %s\n", e.what());
    return tilewise::gis::kGisExitRefused;
  }
}
