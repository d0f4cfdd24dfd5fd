#pragma once

#include <string>

namespace app {

// What `howl play` tells about the files it is given before the run, one warning line each on
// standard error: an ad configuration the SDK would refuse (its first error and what the SDK does
// instead), and remote keys that neither the SDK nor the game reads.
void WarnAboutAdsConfig(const std::string& file, const std::string& text);
void WarnAboutRemoteKeys(const std::string& file, const std::string& text);

}  // namespace app
