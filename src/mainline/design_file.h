// SPDX-License-Identifier: MIT
// The design file of a main: JSON, one object.
//
//   {"format": "tilewise-main", "version": 1, "name": "North field",
//    "material": "plastic", "coefficient_in_per_day": 0.375, "sediment_percent": 0,
//    "sections": [{"name": "A", "length_ft": 660, "slope_percent": 0.2, "added_area_acre": 20}]}
//
// Required: format, version, material, coefficient_in_per_day and at least one section with
// length_ft, slope_percent and added_area_acre. Optional: name (""), n (required for the other
// material), sediment_percent (0), soil (none), outlet_invert_ft (none); per section name (""),
// inflow_cfs (0), size_in (none: sized). The ranges are those of main_design.h.
//
// Reading is strict and complete: a file that is not JSON, has another format or a newer
// version, lacks a required field, holds a value of the wrong type, out of its range or not
// finite, or repeats a key is refused as a whole with one sentence naming the section and the
// field. Members the program does not know are kept and written back on save.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "mainline/main_design.h"

namespace tilewise::mainline {

inline constexpr const char* kDesignFormat = "tilewise-main";
inline constexpr int kDesignVersion = 1;
inline constexpr const char* kDesignFileExtension = ".tilewise.json";
inline constexpr const char* kDesignMimeType = "application/x-tilewise-main";

// Why a file was refused: one sentence, such as
// "section 2 (\"B\"): slope_percent must be greater than 0, not -0.2".
struct DesignFileError {
  std::string Message;
};

// Optional too: units ("us" or "si"; in SI every key carries the SI unit, length_m,
// added_area_ha, inflow_l_per_s, size_mm, coefficient_mm_per_day, outlet_invert_m, and a key of
// the other system is refused by name) and catalog (a built-in catalog's name or a catalog
// file's path, relative to the design file's folder).
//
// The design in bytes (UTF-8 JSON), or the reason it is refused. A catalog file is looked for
// relative to baseDir ("" for the working directory).
std::variant<MainDesign, DesignFileError> ParseDesignFile(std::string_view bytes,
                                                          const std::string& baseDir = "");

// The file's bytes for a design: indented JSON with a final line break; whole numbers are
// written without a decimal point (660, not 660.0), other numbers in their shortest exact form.
// Unknown members follow the known ones of their object.
std::string DesignFileText(const MainDesign& design);

// The most a design file may hold: a main of 1,000 sections takes about 200 kB.
inline constexpr std::size_t kMaxDesignFileBytes = std::size_t{64} << 20;

// Reads and parses the file at path. A refusal names the file: "PATH: " and the parser's
// sentence, or "cannot read PATH: REASON" (the system's reason) for a file that cannot be read;
// reading stops past kMaxDesignFileBytes ("/dev/zero: the file is larger than 64 MiB, too large
// for a design file").
std::variant<MainDesign, DesignFileError> LoadDesignFile(const std::string& path);

// Writes the design through the atomic writer: either the whole new file is there or the old one
// is untouched. Returns the writer's message on failure.
std::optional<std::string> SaveDesignFile(const std::string& path, const MainDesign& design);

}  // namespace tilewise::mainline
