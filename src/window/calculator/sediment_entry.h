// SPDX-License-Identifier: MIT
// The rules a typed sediment depth follows on its way to the depth in force, without any
// control: the clamps a key press runs on the percent and inch boxes, the percent text the
// inch entry writes, and the whole percent an apply ends with. The window's key handlers and
// its check for a typed depth not yet applied use the same rules, so what that check predicts
// is what Enter does.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tilewise {

inline constexpr int kMaxSedimentPercent = 90;

// The percent box's text after the clamp each key press runs: "90" above 90, "0" below 0,
// else the text as it is ("12.5" stays).
std::string ClampedPercentText(std::string_view text);

// The whole percent an apply of this sediment text ends with: the leading number clamped to
// 0..90, taken to the nearest whole number with halves to even (' 12' for "12.5").
int AppliedPercent(std::string_view sedimentText);

// The inch box's text after the clamp each key press runs against a tile of tileDia inch: the
// limit 0.9 x tileDia with one decimal, sign-reserved (' 5.4' for 6 inch), when the text is
// above it; "0" below 0; else the text as it is.
std::string ClampedInchText(std::string_view text, double tileDia);

// The percent text Enter in the inch box writes for the hidden sediment box: depth / tileDia x
// 100 as a plain decimal. Raises the arithmetic fault for a tileDia of 0 (no tile typed).
std::string InchPercentText(std::string_view text, double tileDia);

// What a sediment box holds that is not in force: the whole percent Enter in it would apply,
// or nothing when no usable tile size makes an inch depth a percent.
struct TypedSediment {
  bool Inch = false;
  std::string Text;  // as typed, without surrounding blanks
  std::optional<int> Percent;
};

// The typed depth of a box the user edited since the last apply, when Enter would apply
// another depth than appliedText holds (or, in inch, cannot tell for want of a tile size);
// nothing while the box agrees with the depth in force or holds nothing in inch.
std::optional<TypedSediment> PendingPercent(std::string_view typed, std::string_view appliedText);
std::optional<TypedSediment> PendingInch(std::string_view typed, double tileDia,
                                         std::string_view appliedText);

}  // namespace tilewise
