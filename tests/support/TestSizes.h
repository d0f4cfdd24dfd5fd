#pragma once

// How large the fleet and statistical tests are. The dev and release builds play them at full size,
// where their figures mean something; the sanitizer builds play the smallest fleets that still take
// every path (the threads, the merges, every arm and variant), since what they look for is a memory or
// threading fault, not a figure. A test keeps its statistical expectations for full sizes.
namespace testing_support {

#ifdef HOWL_SANITIZED_BUILD
inline constexpr bool kFullSizes = false;
#else
inline constexpr bool kFullSizes = true;
#endif

// `full` in the dev and release builds, `small` in the sanitizer builds.
template <class T>
constexpr T Sized(T full, T small) {
  return kFullSizes ? full : small;
}

}  // namespace testing_support
