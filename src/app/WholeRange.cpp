#include "app/WholeRange.h"

#include <fmt/core.h>

#include <charconv>
#include <string>

namespace app {

CLI::Validator WholeRange(std::uint64_t min, std::uint64_t max) {
  const std::string range = fmt::format("from {} to {}", min, max);
  return CLI::Validator(
      [min, max, range](const std::string& text) {
        std::uint64_t v = 0;
        const char* end = text.data() + text.size();
        const auto read = std::from_chars(text.data(), end, v);
        const bool ok = !text.empty() && read.ec == std::errc() && read.ptr == end && v >= min && v <= max;
        return ok ? std::string() : "takes a whole number " + range + ", not " + text;
      },
      "INTEGER " + range);
}

}  // namespace app
