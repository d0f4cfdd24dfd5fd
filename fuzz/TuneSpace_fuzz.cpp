// libFuzzer target of the tune space reader: any text must yield a space whose knobs each have
// values, or findings that each say why, never a crash or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tune/SearchSpace.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tune::SearchSpaceReading reading = tune::ReadSearchSpace(text);
  if (!reading.space) {
    if (reading.findings.empty()) __builtin_trap();  // a refusal always says why
    for (const tune::SpaceFinding& f : reading.findings)
      if (f.message.empty() || f.line < 0) __builtin_trap();
    return 0;
  }
  if (reading.space->knobs.empty()) __builtin_trap();
  for (const tune::Knob& k : reading.space->knobs)
    if (k.values.empty() || k.path.empty()) __builtin_trap();
  (void)reading.space->Size();
  return 0;
}
