#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace sim {

// What the remote configuration service knows of one app instance when it evaluates conditions.
struct AppInstance {
  std::string randomizationId;  // stable for the install; picks the instance's percentiles
  std::string country = "US";   // ISO 3166-1 alpha-2, either case
  std::string language = "en-US";
  std::string platform = "android";
  std::string version;  // the app's version name
  // The app's id with the service ("1:<project>:android:<app>"); empty stands for the project's
  // Android app, whatever its id.
  std::string appId;
  // The custom signals the app sends with its fetch, by key, as texts ("5", "1.2.0", "tier1"); the
  // conditions of server templates compare them as texts, numbers or versions.
  std::map<std::string, std::string> signals;

  // The instance's place among all instances for a percent condition with this seed, in
  // micro-percent (0 to 99,999,999): the SHA-256 digest of "SEED.ID" (of "ID" alone when the seed is
  // empty) as one big-endian number, modulo 100,000,000.
  [[nodiscard]] std::uint32_t MicroPercentile(std::string_view seed) const;
  // Whether `id` names this app: its own id, or any Android app's id when its own is not known.
  [[nodiscard]] bool IsApp(std::string_view id) const;
};

inline constexpr std::uint32_t kMicroPercentScale = 100'000'000;

// A randomization id in the shape of an installation id (22 characters of URL-safe base 64), the
// same for the same key every time.
[[nodiscard]] std::string RandomizationIdFor(std::string_view key);

}  // namespace sim
