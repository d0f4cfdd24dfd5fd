#pragma once

#include <CLI/CLI.hpp>
#include <map>
#include <string>

#include "sim/AppInstance.h"

namespace app {

// The app instance the remote configuration service sees: its country, language and app id, from options.
struct InstanceOptions {
  std::string country = "US";
  std::string language = "en-US";
  std::string appId;                           // empty: the project's Android app, whatever its id
  std::map<std::string, std::string> signals;  // custom signals sent with the fetch, by key

  void AddOptions(CLI::App& command);
  // The instance with this id and the app's own version.
  [[nodiscard]] sim::AppInstance Instance(std::string id, std::string version) const;
};

// The randomization id of the data folder's `installCounter`-th install in runs of `seed`: stable
// for the install, another for the next install.
[[nodiscard]] std::string RandomizationId(std::uint32_t seed, std::int64_t installCounter);

}  // namespace app
