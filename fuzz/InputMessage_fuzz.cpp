// libFuzzer target of the served page's input reader: any body must yield an input within its
// bounds (a stick of finite values from -1 to 1, the known keys and ad actions) or a reason, never a
// crash or undefined behaviour.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "serve/InputMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto m = serve::InputMessage::Parse(body, &error);
  if (!m) {
    if (error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  if (m->stick)
    for (float v : {m->stick->first, m->stick->second})
      if (!std::isfinite(v) || v < -1 || v > 1) __builtin_trap();
  if (m->key && *m->key != "Enter" && *m->key != "Escape") __builtin_trap();
  if (m->ad && *m->ad != "tap" && *m->ad != "close") __builtin_trap();
  return 0;
}
