/*
 * Turns a key of run seed, player, session, purpose and k into uniform and normal draws. StreamOf
 * hashes all of it but k, Bits adds k, and Uniform and Normal build on Bits. Calls change no
 * state, so their order is free, but reusing one key gives dependent values.
 */
#include "fleet/life/KeyedRandom.h"

#include <algorithm>
#include <cmath>

namespace fleet {

std::uint64_t KeyedRandom::Mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

KeyedRandom::Stream KeyedRandom::StreamOf(std::int64_t session, Purpose purpose) const {
  // Mixing after each part makes its position count, so swapping player and session numbers leads
  // to another key.
  std::uint64_t h = Mix(runSeed_);
  h = Mix(h ^ player_);
  h = Mix(h ^ static_cast<std::uint64_t>(session));
  return {Mix(h ^ static_cast<std::uint64_t>(purpose))};
}

std::uint64_t KeyedRandom::Bits(std::int64_t session, Purpose purpose, std::uint64_t k) const {
  return StreamOf(session, purpose).Bits(k);
}

double KeyedRandom::Uniform(std::int64_t session, Purpose purpose, std::uint64_t k) const {
  // The top 53 bits fit a double exactly, so the largest result is 1 - 2^-53 and never rounds up
  // to 1.
  return static_cast<double>(Bits(session, purpose, k) >> 11) * 0x1.0p-53;
}

double KeyedRandom::Normal(std::int64_t session, Purpose purpose, std::uint64_t k) const {
  // Acklam's rational approximation of the normal quantile (relative error below 1.2e-9).
  static constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,  -2.759285104469687e+02,
                                 1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
  static constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                                 6.680131188771972e+01, -1.328068155288572e+01};
  static constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                                 -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
  static constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                                 3.754408661907416e+00};
  // Uniform can return 0, whose logarithm is infinite; the clamp keeps results within about 7 of
  // 0.
  const double p = std::clamp(Uniform(session, purpose, k), 1e-12, 1 - 1e-12);
  constexpr double low = 0.02425;
  if (p < low) {
    const double q = std::sqrt(-2 * std::log(p));
    return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
           ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  }
  // The upper tail mirrors the lower: p = 0.99 gives the negated result of p = 0.01.
  if (p > 1 - low) {
    const double q = std::sqrt(-2 * std::log(1 - p));
    return -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
           ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  }
  const double q = p - 0.5, r = q * q;
  return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
         (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
}

}  // namespace fleet
