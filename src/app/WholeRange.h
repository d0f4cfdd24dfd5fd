#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>

namespace app {

// An option check: the whole text is a whole number from `min` to `max`, in digits only (a sign, a
// fraction or a number that overflows is refused; CLI11 reads -1 into an unsigned option as its
// largest value).
[[nodiscard]] CLI::Validator WholeRange(std::uint64_t min, std::uint64_t max);

}  // namespace app
