// SPDX-License-Identifier: MIT
// The two unit systems a design, a catalog or an output may be in, the exact factors between
// them, and the names of keys in each.
//
// Everything inside the program is in US customary units (ft, inch, acre, cfs, ft/s, in/day); a
// file or an output in SI is converted once, where it is read or written. Keys carry their unit,
// and an SI key is the US key with its unit replaced:
//   length_ft -> length_m, added_area_acre -> added_area_ha, coefficient_in_per_day ->
//   coefficient_mm_per_day, inflow_cfs -> inflow_l_per_s, size_in -> size_mm,
//   velocity_ft_per_s -> velocity_m_per_s, price_per_ft -> price_per_m; slope_percent stays.
// The factors are exact by definition: 0.3048 m/ft, 25.4 mm/in, 4046.8564224 m² per acre (so
// 0.40468564224 ha), 28.316846592 L/s per cfs (0.3048³ m³ = 28.316846592 L).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tilewise::units {

inline constexpr double kMetresPerFoot = 0.3048;
inline constexpr double kMillimetresPerInch = 25.4;
inline constexpr double kSquareMetresPerAcre = 4046.8564224;
// An acre is 4046.8564224 m² exactly, so 0.40468564224 ha: written out, it is the double nearest
// that (the quotient by 10000 rounds to the double one above it).
inline constexpr double kHectaresPerAcre = 0.40468564224;
inline constexpr double kLitresPerSecondPerCfs = 28.316846592;

enum class System { Us, Si };

// "us" or "si" as files and options write them; nothing for any other text.
std::optional<System> SystemFromKey(std::string_view key);
const char* SystemKey(System s);

// What a key's value is measured in, by the end of its name.
enum class Quantity {
  None,            // no unit to convert: a count, a text, a percent, a Manning's n
  Length,          // _ft | _m
  Diameter,        // _in | _mm (sizes, sediment depths)
  Area,            // _acre | _ha
  Flow,            // _cfs | _l_per_s
  Velocity,        // _ft_per_s | _m_per_s
  Coefficient,     // _in_per_day | _mm_per_day
  PricePerLength,  // _per_ft | _per_m
  PricePerArea,    // _per_acre | _per_ha (a cost per acre drained)
};

struct KeyUnit {
  Quantity What = Quantity::None;
  System In = System::Us;
  std::string Stem;  // the key without its unit: "length" for length_ft and length_m
};
// The unit a key carries: length_ft {Length, Us, "length"}, inflow_l_per_s {Flow, Si, "inflow"},
// slope_percent {None}. A key with several units in it is named by its last (the suffix).
KeyUnit UnitOfKey(std::string_view key);

// The key of the same quantity in the other system: KeyIn("length_ft", Si) is "length_m",
// KeyIn("length_m", Us) "length_ft"; a key without a unit, or already in that system, is
// returned as it is.
std::string KeyIn(std::string_view key, System to);

// The factor from the US unit of a quantity to its SI unit (0.3048 for a length, 25.4 for a
// diameter, 1 / 0.3048 for a price per length, 1 for none).
double SiPerUs(Quantity q);
// A value of quantity q from one system to the other: ToSi(Length, 100) = 30.48,
// ToUs(Length, 30.48) = 100 (to the last bit where the division allows).
double ToSi(Quantity q, double us);
double ToUs(Quantity q, double si);

// A converted number for output, kept to 12 significant digits (SignificantDouble): the last bit a
// conversion and its reverse may leave is dropped (200 m read and written back is 200, not
// 200.00000000000003; 660 ft is 201.168 m). Not finite or 0: as it is.
double Tidy(double v);

// The complaint about a key of the other unit system in a file whose units are `system`:
// "length_m is a metric key in a file in US units; write length_ft, or set \"units\": \"si\"";
// nothing when the key fits.
std::optional<std::string> ForeignKey(std::string_view key, System system);

// The unit a quantity is written in, for text: "ft", "m", "in", "mm", "acre", "ha", "cfs",
// "L/s", "ft/s", "m/s", "in/day", "mm/day", "/ft", "/m", "/acre", "/ha"; "" for none.
const char* UnitText(Quantity q, System s);

}  // namespace tilewise::units
