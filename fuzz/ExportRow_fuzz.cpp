// libFuzzer target of one row of an analytics export, as `howl population fit` reads it: any line
// must yield a row with its event name and user, or a reason, never a crash or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tune/ExportReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  tune::ExportReadOptions options;
  options.armParam = "arm";
  std::string why;
  const auto row = tune::ExportReader(options).ReadRow(line, why);
  if (!row) {
    if (why.empty()) __builtin_trap();
    return 0;
  }
  if (row->name.empty() || row->user.empty()) __builtin_trap();
  return 0;
}
