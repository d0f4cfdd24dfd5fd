#include "app/PlayRemoteWarnings.h"

#include <fmt/core.h>

#include "platform/BoundedFile.h"
#include "sim/RemoteTemplate.h"

namespace app {

void WarnAboutRemoteTemplate(const std::string& remoteFile,
                             const std::map<std::string, std::string>& signals) {
  // Read within the template's limit: a file over it is refused by the reader that loads it.
  std::string text, why;
  if (!remoteFile.empty()) text = platform::ReadUpTo(remoteFile, sim::kMaxRemoteBytes, why).value_or("");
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
