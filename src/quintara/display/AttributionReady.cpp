#include "quintara/display/AttributionReady.h"

#include "platform/Services.h"
#include "quintara/attribution/Quintara_AppsFlyer.h"
#include "quintara/core/Quintara.h"

namespace quintara {

bool AttributionReady(const Quintara& q) {
  if (!q.EnableAppsflyer || !Quintara_AppsFlyer::Instance().isAppsFlyerInitialized) return false;
  if (!q.EnableByteBrew) return true;
  auto* services = dynamic_cast<platform::Services*>(q.engine().services());
  return services && services->byteBrew() && services->byteBrew()->IsByteBrewInitialized();
}

}  // namespace quintara
