// SPDX-License-Identifier: MIT
// The chart's geometry: where its lines lie, in chart units. It lives with the calculation, so
// that a host that refreshes the tile lines without drawing computes with the same code.
#pragma once

#include "calculation/chart_geometry.h"
