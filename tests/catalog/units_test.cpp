// SPDX-License-Identifier: MIT
#include "units/units.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tilewise::units {
namespace {

TEST(Units, KeysOfOneQuantityInBothSystems) {
  struct Case {
    const char* Us;
    const char* Si;
  };
  const Case cases[] = {
      {"length_ft", "length_m"},
      {"added_area_acre", "added_area_ha"},
      {"coefficient_in_per_day", "coefficient_mm_per_day"},
      {"inflow_cfs", "inflow_l_per_s"},
      {"size_in", "size_mm"},
      {"flow_cfs", "flow_l_per_s"},
      {"velocity_ft_per_s", "velocity_m_per_s"},
      {"outlet_invert_ft", "outlet_invert_m"},
      {"cover_min_ft", "cover_min_m"},
      {"sizes_in", "sizes_mm"},
      {"price_per_ft", "price_per_m"},
      {"cumulative_area_acre", "cumulative_area_ha"},
      {"cost_per_acre", "cost_per_ha"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyIn(c.Us, System::Si), c.Si) << c.Us;
    EXPECT_EQ(KeyIn(c.Si, System::Us), c.Us) << c.Si;
    EXPECT_EQ(KeyIn(c.Us, System::Us), c.Us);
    EXPECT_EQ(UnitOfKey(c.Us).Stem, UnitOfKey(c.Si).Stem) << c.Us;
  }
  for (const char* plain :
       {"slope_percent", "sediment_percent", "n", "name", "capacity_used_percent"}) {
    EXPECT_EQ(UnitOfKey(plain).What, Quantity::None) << plain;
    EXPECT_EQ(KeyIn(plain, System::Si), plain);
  }
  // The price is a price per length, not a length; the velocity not a length per something.
  EXPECT_EQ(UnitOfKey("price_per_ft").What, Quantity::PricePerLength);
  EXPECT_EQ(UnitOfKey("velocity_m_per_s").What, Quantity::Velocity);
  EXPECT_EQ(UnitOfKey("coefficient_in_per_day").What, Quantity::Coefficient);
  // A cost per acre drained is a cost per area: 100 per acre is 247.1 per ha, not 40.5.
  EXPECT_EQ(UnitOfKey("cost_per_acre").What, Quantity::PricePerArea);
  EXPECT_NEAR(ToSi(Quantity::PricePerArea, 100), 247.105381, 1e-6);
}

TEST(Units, ExactFactorsByDefinition) {
  // The international foot and inch (1959), the acre of 43,560 ft², the litre of 1 dm³.
  EXPECT_EQ(ToSi(Quantity::Length, 1), 0.3048);
  EXPECT_DOUBLE_EQ(ToSi(Quantity::Diameter, 12), 304.8);
  EXPECT_DOUBLE_EQ(ToSi(Quantity::Area, 1) * 10000, 43560 * 0.3048 * 0.3048);
  // 4046.8564224 m² is 0.40468564224 ha exactly: the double nearest it, to the bit.
  EXPECT_EQ(ToSi(Quantity::Area, 1), 0.40468564224);
  EXPECT_DOUBLE_EQ(ToSi(Quantity::Flow, 1), 0.3048 * 0.3048 * 0.3048 * 1000);
  EXPECT_DOUBLE_EQ(ToSi(Quantity::Velocity, 1), 0.3048);
  EXPECT_DOUBLE_EQ(ToSi(Quantity::Coefficient, 0.375), 9.525);
  EXPECT_DOUBLE_EQ(ToSi(Quantity::PricePerLength, 0.3048), 1);
  for (const Quantity q :
       {Quantity::Length, Quantity::Diameter, Quantity::Area, Quantity::Flow, Quantity::Velocity,
        Quantity::Coefficient, Quantity::PricePerLength, Quantity::PricePerArea})
    for (const double v : {0.001, 0.375, 1.0, 660.0, 12345.678})
      EXPECT_NEAR(ToUs(q, ToSi(q, v)), v, v * 1e-15);
}

TEST(Units, AKeyOfTheOtherSystemIsNamed) {
  EXPECT_EQ(ForeignKey("length_m", System::Us),
            "length_m is a metric key in a file in US units; write length_ft, or set "
            "\"units\": \"si\"");
  EXPECT_EQ(ForeignKey("inflow_cfs", System::Si),
            "inflow_cfs is a US key in a file in SI units; write inflow_l_per_s, or set "
            "\"units\": \"us\"");
  EXPECT_FALSE(ForeignKey("slope_percent", System::Si));
  EXPECT_FALSE(ForeignKey("length_ft", System::Us));
  EXPECT_EQ(SystemFromKey("si"), System::Si);
  EXPECT_FALSE(SystemFromKey("metric"));
}

}  // namespace
}  // namespace tilewise::units
