#pragma once

#include <map>
#include <string>

namespace app {

// What `howl play` tells about the files it is given before the run, one warning line each on
// standard error: an ad configuration the SDK would refuse (its first error and what the SDK does
// instead), remote keys that neither the SDK nor the game reads, and the values of a remote
// template that only the configuration service itself resolves.
void WarnAboutAdsConfig(const std::string& file, const std::string& text);
void WarnAboutRemoteKeys(const std::string& file, const std::string& text);
// Custom signals given while no remote template (`remoteFile` empty, or values) could read them.
void WarnAboutSignals(const std::map<std::string, std::string>& signals, const std::string& remoteFile);

}  // namespace app
