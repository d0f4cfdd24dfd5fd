#include "sim/SimAppsFlyer.h"

#include "engine/Engine.h"
#include "sim/Latency.h"

namespace sim {

namespace {

std::vector<platform::AnalyticsParameter> Texts(const platform::AppsFlyerValues& values) {
  std::vector<platform::AnalyticsParameter> out;
  for (const auto& [k, v] : values) out.push_back({k, v});
  return out;
}

}  // namespace

void SimAppsFlyer::initSDK(const std::string& devKey, const std::string& appId,
                           platform::AppsFlyerConversionListener listener) {
  devKey_ = devKey;
  appId_ = appId;
  listener_ = std::move(listener);
}

void SimAppsFlyer::startSDK() {
  if (started_) return;
  started_ = true;
  AnswerAfter(engine_, profile_->appsflyer.startLatency, [this] {
    const AttributionProfile& a = profile_->appsflyer;
    OnRequestResponse.Invoke(a.responseStatus);
    if (a.conversionFails) {
      if (listener_.onConversionDataFail) listener_.onConversionDataFail("Simulated conversion failure");
    } else if (listener_.onConversionDataSuccess) {
      listener_.onConversionDataSuccess(a.conversionData);
    }
  });
}

void SimAppsFlyer::logAdRevenue(const platform::AFAdRevenueData& data,
                                const platform::AppsFlyerValues& additional) {
  revenues_.push_back({data, additional});
  std::vector<platform::AnalyticsParameter> p{{"mediationNetwork", platform::ToString(data.mediationNetwork)},
                                              {"currency", data.currencyIso4217Code},
                                              {"revenue", data.eventRevenue}};
  for (auto& extra : Texts(additional)) p.push_back(std::move(extra));
  store_->Record({"appsflyer", "revenue", data.monetizationNetwork, std::move(p), engine_.clock().UtcNow()});
}

void SimAppsFlyer::sendEvent(const std::string& name, const platform::AppsFlyerValues& values) {
  events_.push_back({name, values});
  store_->Record({"appsflyer", "event", name, Texts(values), engine_.clock().UtcNow()});
}

}  // namespace sim
