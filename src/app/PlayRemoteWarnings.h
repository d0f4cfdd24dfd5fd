#pragma once

#include <map>
#include <string>

namespace app {

// What `howl play` tells of its remote file before the run: a template's service-resolved values, and
// custom signals given while no template (`remoteFile` empty, or key-to-value values) reads them.
void WarnAboutRemoteTemplate(const std::string& remoteFile,
                             const std::map<std::string, std::string>& signals);

}  // namespace app
