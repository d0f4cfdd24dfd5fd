#pragma once

#include <fmt/core.h>

#include <exception>
#include <string_view>

namespace app {

// Runs a command's body and takes its exit code; what it throws becomes one line, "howl NAME: why", and
// exit code 2. The code is 2 while the body runs, so a body handed `exitCode` keeps what it set there.
template <class Body>
void RunCommandBody(std::string_view name, int& exitCode, Body&& body) {
  exitCode = 2;
  try {
    exitCode = body();
  } catch (const std::exception& e) {
    fmt::print(stderr, "howl {}: {}\n", name, e.what());
  }
}

}  // namespace app
