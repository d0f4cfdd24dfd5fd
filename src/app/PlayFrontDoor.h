#pragma once

#include <string>
#include <string_view>

namespace app {

// What `howl play` tells about the files it is given before the run, one warning line each on
// standard error: an ad configuration the SDK would refuse (its first error and what the SDK does
// instead), and remote keys that neither the SDK nor the game reads (of a template, its parameters'
// keys). `howl fleet` warns of the ad configurations it is given the same way, naming itself and the
// option (`--arm B ads`).
void WarnAboutAdsConfig(const std::string& file, const std::string& text);
void WarnAboutAdsConfig(std::string_view command, std::string_view option, const std::string& file,
                        const std::string& text);
void WarnAboutRemoteKeys(const std::string& file, const std::string& text);

}  // namespace app
