#pragma once
// The compiled-in constants of the coded menu file. The player's decoder and
// the menu-coder tool both take them from here, so a coded file made by the
// tool always decodes in the player.
#include <cstdint>

namespace menu {

inline constexpr std::int32_t FactorP = 311;
inline constexpr std::int32_t FactorQ = 419;
inline constexpr std::int32_t Multiplier = 7919;

// The decoder computes this afresh each time; the coder and the checks below
// use this copy of the same formula.
inline constexpr std::int32_t CodedModulus = (FactorP - 1) * (FactorQ - 1);

namespace menu_constants_detail {
constexpr std::int64_t Gcd(std::int64_t a, std::int64_t b) { return b == 0 ? a : Gcd(b, a % b); }
}  // namespace menu_constants_detail

static_assert(FactorP >= 100 && FactorP <= 999 && FactorQ >= 100 && FactorQ <= 999, "three digits each");
static_assert(Multiplier >= 1000 && Multiplier <= 9999, "four digits");
static_assert(CodedModulus > 255, "every byte must be a residue of its own");
static_assert(static_cast<std::int64_t>(CodedModulus - 1) * Multiplier < (std::int64_t{1} << 31),
              "well-formed groups must never wrap");
// Makes every residue reachable, so the coder can write every byte.
static_assert(menu_constants_detail::Gcd(Multiplier, CodedModulus) == 1, "Multiplier must be invertible");

}  // namespace menu
