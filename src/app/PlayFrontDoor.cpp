#include "app/PlayFrontDoor.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

#include "quintara/config/AdConfigCheck.h"

namespace app {

namespace {

// The remote keys read at run time: the SDK's two documents, the game's interstitial delay and the
// four defaults the game registers.
constexpr std::array<std::string_view, 7> kRemoteKeysRead = {
    "AdsConfig", "LTVjson_Android", "interAdDelay_Wolf", "Var`", "Var1", "Var2", "Var3"};

}  // namespace

void WarnAboutAdsConfig(const std::string& file, const std::string& text) {
  const auto check = quintara::config::CheckAdConfig(text);
  if (check.accepted) return;
  using Severity = quintara::config::ConfigFinding::Severity;
  auto first = std::find_if(check.findings.begin(), check.findings.end(),
                            [](const auto& f) { return f.severity == Severity::Error; });
  std::string where = file, what = "the document is not one the SDK reads";
  if (first != check.findings.end()) {
    if (first->line) where += fmt::format(":{}", first->line);
    what = (first->path.empty() ? "" : first->path + ": ") + first->message;
    constexpr std::string_view kSaid = "; the SDK refuses the whole document";
    if (what.ends_with(kSaid)) what.resize(what.size() - kSaid.size());
  }
  fmt::print(stderr,
             "howl play: warning: --ads-config {}: {}; the SDK refuses it and plays without an ad "
             "configuration (no ads) unless remote values bring one it takes (howl config check {})\n",
             where, what, file);
}

void WarnAboutRemoteKeys(const std::string& file, const std::string& text) {
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return;  // refused with its own error
  for (const auto& [key, value] : doc.items())
    if (std::find(kRemoteKeysRead.begin(), kRemoteKeysRead.end(), key) == kRemoteKeysRead.end())
      fmt::print(stderr,
                 "howl play: warning: --remote {}: \"{}\" is not a key the SDK or the game reads; it has no "
                 "effect\n",
                 file, key);
}

}  // namespace app
