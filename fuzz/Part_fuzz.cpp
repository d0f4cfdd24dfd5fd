// libFuzzer target of the part file reader: any text must yield a part whose rows are those of its
// block (inside the fleet) and whose text reads back to itself, or one line saying why not; never a crash or
// undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fleet/distribute/PartFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const fleet::PartReading reading = fleet::ReadPart(text);
  if (!reading.part) {
    if (reading.error.empty() || reading.error.find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  const fleet::Part& part = *reading.part;
  const std::uint64_t players = part.run.settings.players;
  if (part.block.first > players || part.block.count > players - part.block.first) __builtin_trap();
  if (part.arms.size() != part.run.ArmNames().size()) __builtin_trap();
  for (const fleet::ArmRows& arm : part.arms)
    if (arm.rows.rows().size() != part.block.count) __builtin_trap();
  const std::string written = fleet::PartText(part);
  const fleet::PartReading again = fleet::ReadPart(written);
  if (!again.part || fleet::PartText(*again.part) != written) __builtin_trap();
  return 0;
}
