// libFuzzer target of the ad configuration reader: any text, read as a shipped or remote document,
// must yield a document or a reason, never a crash, a hang or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "quintara/utils/AdConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  quintara::AdConfigReading reading = quintara::ReadAdConfig(text);
  if (!reading.root) {
    if (reading.error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  quintara::DerivedFlags flags = quintara::DeriveFlags(*reading.root);
  // Flags come only from records that name a network.
  if ((flags.areInterMax || flags.areRewardedMax || flags.areBannerMax) && !flags.isMaxEnabled) __builtin_trap();
  for (std::string_view key : quintara::Root::Keys())
    if (!reading.root->Find(key)) __builtin_trap();
  return 0;
}
