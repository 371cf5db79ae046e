// Saturating arithmetic for the 32-bit counts a game keeps and saves (money, kills, stock): a sum
// past the int range stops at its limit instead of wrapping, so a total can never be saved negative
// by growing too large.
#pragma once
#include <algorithm>
#include <climits>

namespace gw {

// a + b, held within [INT_MIN, INT_MAX].
constexpr int saturatingAdd(int a, long long b) {
  // Clamping b first keeps the 64-bit sum itself from overflowing.
  const long long sum =
      static_cast<long long>(a) + std::clamp<long long>(b, -4'294'967'296LL, 4'294'967'296LL);
  return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

// a - b, held within [INT_MIN, INT_MAX].
constexpr int saturatingSub(int a, long long b) {
  return saturatingAdd(a, -std::clamp<long long>(b, -4'294'967'296LL, 4'294'967'296LL));
}

}  // namespace gw
