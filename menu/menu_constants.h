#pragma once
// The compiled-in constants of the coded menu file. The player's decoder and
// the menu-coder tool both take them from here, so a coded file made by the
// tool always decodes in the player.
#include <cstdint>

namespace menu {

inline constexpr std::int32_t kFactorP = 311;
inline constexpr std::int32_t kFactorQ = 419;
inline constexpr std::int32_t kMultiplier = 7919;

// The decoder computes this afresh each time; the coder and the checks below
// use this copy of the same formula.
inline constexpr std::int32_t kCodedModulus = (kFactorP - 1) * (kFactorQ - 1);

namespace menu_constants_detail {
constexpr std::int64_t Gcd(std::int64_t a, std::int64_t b) { return b == 0 ? a : Gcd(b, a % b); }
}  // namespace menu_constants_detail

static_assert(kFactorP >= 100 && kFactorP <= 999 && kFactorQ >= 100 && kFactorQ <= 999, "three digits each");
static_assert(kMultiplier >= 1000 && kMultiplier <= 9999, "four digits");
static_assert(kCodedModulus > 255, "every byte must be a residue of its own");
static_assert(static_cast<std::int64_t>(kCodedModulus - 1) * kMultiplier < (std::int64_t{1} << 31),
              "well-formed groups must never wrap");
// Makes every residue reachable, so the coder can write every byte.
static_assert(menu_constants_detail::Gcd(kMultiplier, kCodedModulus) == 1, "kMultiplier must be invertible");

}  // namespace menu
