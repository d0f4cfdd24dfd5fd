/*
 * Looks up the documents behind a run's configuration among its recorded inputs, matching on
 * option text. The result has one entry per element of kConfigurationParts, in that order.
 */
#include "fleet/distribute/RunConfiguration.h"

#include <fmt/core.h>

namespace fleet {

namespace {

// The fleet's option that names each part's document, in kConfigurationParts' order.
constexpr const char* kOptions[] = {"--ads-config", "--remote", "--sim-profile", "--population"};

// The pointer refers into run.inputs, so it lasts only as long as that record; the first match
// wins.
const RunInput* Find(const RunRecord& run, const std::string& option) {
  for (const RunInput& input : run.inputs)
    if (input.option == option) return &input;
  return nullptr;
}

}  // namespace

std::vector<ConfigurationDocument> ConfigurationOf(const RunRecord& run, std::string_view arm) {
  std::vector<ConfigurationDocument> parts;
  for (std::size_t p = 0; p < std::size(kConfigurationParts); ++p) {
    const RunInput* input =
        arm.empty() ? nullptr : Find(run, fmt::format("--arm {} {}", arm, kConfigurationParts[p]));
    // The fallback is decided part by part, so an arm with one document of its own still takes the
    // others from the fleet's options.
    if (!input) input = Find(run, kOptions[p]);
    parts.push_back(input ? ConfigurationDocument{kConfigurationParts[p], input->path, input->digest}
                          : ConfigurationDocument{kConfigurationParts[p], "", ""});
  }
  return parts;
}

}  // namespace fleet
