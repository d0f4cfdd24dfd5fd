#include "app/PlayRemoteWarnings.h"

#include <fmt/core.h>

#include <fstream>
#include <sstream>

#include "sim/RemoteTemplate.h"

namespace app {

void WarnAboutRemoteTemplate(const std::string& remoteFile,
                             const std::map<std::string, std::string>& signals) {
  std::string text;
  if (!remoteFile.empty()) {
    std::ifstream in(remoteFile, std::ios::binary);
    std::ostringstream read;
    if (in) read << in.rdbuf();
    text = read.str();
  }
  if (!remoteFile.empty() && sim::LooksLikeRemoteTemplate(text)) {
    const sim::RemoteTemplateReading reading = sim::ReadRemoteTemplate(text);
    if (reading.result)
      for (const std::string& w : reading.result->warnings())
        fmt::print(stderr, "howl play: warning: --remote {}: {}\n", remoteFile, w);
    return;
  }
  if (!signals.empty())
    fmt::print(stderr,
               "howl play: warning: --signal has no effect without a remote template (--remote TEMPLATE)\n");
}

}  // namespace app
