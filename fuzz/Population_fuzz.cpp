// libFuzzer target of the population reader: any text must yield a population whose shares add up
// and whose rates are rates, or findings that say why, never a crash or undefined behaviour.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fleet/life/Population.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const fleet::PopulationReading r = fleet::ReadPopulation(text);
  if (!r.population) {
    if (r.errors() == 0) __builtin_trap();  // a refusal always has an error
    return 0;
  }
  const fleet::Population& p = *r.population;
  double tiers = 0;
  for (const auto& t : p.tiers) tiers += t.share;
  if (std::abs(tiers - 1) > 1e-6 || p.devices.empty()) __builtin_trap();
  for (double rate : {p.d1, p.d7, p.d30, p.offlineShare, p.takeRewarded, p.watchToEnd, p.tapAds, p.buyLooks})
    if (!(rate >= 0 && rate <= 1)) __builtin_trap();
  for (int day = 0; day < 40; ++day)
    if (!(p.RetentionOn(day) >= 0 && p.RetentionOn(day) <= 1)) __builtin_trap();
  return 0;
}
