// The analytics operations of FirebaseManager: the SDK's event vocabulary and its gates.
#include <stdexcept>

#include "engine/Engine.h"
#include "platform/Services.h"
#include "quintara/attribution/Quintara_AppsFlyer.h"
#include "quintara/core/Quintara.h"
#include "quintara/core/Text.h"
#include "quintara/remote/ByteBrewHelper.h"
#include "quintara/remote/FirebaseManager.h"

namespace quintara {

namespace {

using Params = std::vector<platform::AnalyticsParameter>;

Quintara* Facade() {
  return Quintara::Instance();
}
bool FirebaseLogsOn() {
  Quintara* q = Facade();
  return q ? q->enableFirebaseLogs : true;
}
std::string CurrentDay() {
  Quintara* q = Facade();
  return std::to_string(q ? q->UserDayPlayingTheGame : 0);
}
// Paid AdMob amounts: millionths to units, in single precision as the networks report them.
float Units(const AdValue& v) {
  return static_cast<float>(v.Value) / 1000000.0f;
}

}  // namespace

bool FirebaseManager::Ready(const char* notReadyMessage) const {
  if (!_FirebaseOkToUse) SdkLog(notReadyMessage);
  return _FirebaseOkToUse;
}

void FirebaseManager::Send(const std::string& name, const Params& parameters) const {
  engine::Engine* e = engine::Engine::current();
  auto* s = e ? dynamic_cast<platform::Services*>(e->services()) : nullptr;
  platform::Analytics* a = s ? s->analytics() : nullptr;
  if (!a) throw std::runtime_error("analytics is not available");
  a->LogEvent(name, parameters);
}

void FirebaseManager::logAdmobData(AdStatus status, AdFormats format, Placeholders placement,
                                   const std::string& sub, const std::optional<AdValue>& value) {
  try {
    if (isQualityPoor()) return;
    if (ByteBrewHelper* bb = ByteBrewHelper::Instance())
      bb->logAdmobData(status, format, ToString(placement), sub, value);
    if (status == AdStatus::AdPaid) {
      if (!value) throw std::invalid_argument("a paid AdMob event arrived without its value");
      logAdsEventsForCampaigns(format, Units(*value));
    }
    if (!FirebaseLogsOn()) {
      PlatformLog("Firebase Custom Logs are Disabled. No Custom event will be logged.");
      return;
    }
    if (!Ready("Firebase has issues, cannot log event.")) return;
    Params p{{"Placeholder", ToString(placement)},
             {"SubPlaceholder", sub},
             {"LevelNo", std::int64_t{currentLevelNumber}},
             {"AdSource", value ? "Admob" : "N.A"},
             {"AdPlatform", "Admob"},
             {"LevelType", currentLevelType},
             {"AdFormat", ToString(format)},
             {"CurrentDay", CurrentDay()}};
    const bool paid = value && status == AdStatus::AdPaid;
    if (paid) {
      p.push_back({"Currency", value->CurrencyCode.empty() ? "N.A" : value->CurrencyCode});
      p.push_back({"value", static_cast<double>(Units(*value))});
    } else {
      p.push_back({"Currency", "N.A"});
      p.push_back({"value", "N.A"});
    }
    Send(ToString(status), p);
    if (paid)
      if (Quintara* q = Facade()) q->updateUserLevelLTV(Units(*value), ToString(format));
    SdkLog(
        Fmt("Admob Data Log Successful for Firebase for AdStatus {0}: Placeholder: {1}: SubPlaceholder: {2}",
            {ToString(status), ToString(placement), sub}));
  } catch (const std::exception& e) {
    SdkLog(
        Fmt("Firebase Exception while logging AdmobData: {0} | AdStatus: {1}", {e.what(), ToString(status)}));
  }
}

void FirebaseManager::logMaxAdData(AdStatus status, AdFormats format, Placeholders placement,
                                   const std::string& sub, const std::optional<MaxAdInfo>& info) {
  try {
    if (isQualityPoor()) return;
    if (ByteBrewHelper* bb = ByteBrewHelper::Instance())
      bb->logMaxAdData(status, format, ToString(placement), sub, info);
    if (status == AdStatus::AdPaid) {
      if (!info) throw std::invalid_argument("a paid MAX event arrived without its ad info");
      logAdsEventsForCampaigns(format, info->Revenue);
    }
    if (!FirebaseLogsOn()) {
      PlatformLog("Firebase Custom Logs are Disabled. No Custom event will be logged.");
      return;
    }
    if ((status == AdStatus::AdRequest && !logAdRequests) ||
        (format == AdFormats::Banner && !logBannerAdData)) {
      SdkLog("Not logging ADREQUESTS and BannerData to Firebase");
      return;
    }
    if (!Ready("Firebase has issues cannot log Event.")) return;
    const bool hidePlacement = status == AdStatus::AdRequest || status == AdStatus::AdFailedToShow;
    Send(ToString(status), {{"Placeholder", hidePlacement ? "N.A" : ToString(placement)},
                            {"SubPlaceholder", hidePlacement ? "N.A" : sub},
                            {"LevelNo", std::int64_t{currentLevelNumber}},
                            {"AdSource", info ? info->NetworkName : "N.A"},
                            {"AdPlatform", "Max"},
                            {"AdUnitName", info ? info->AdUnitIdentifier : "N.A"},
                            {"Currency", "USD"},
                            {"value", info ? info->Revenue : 0.0},
                            {"LevelType", currentLevelType},
                            {"AdFormat", ToString(format)},
                            {"CurrentDay", CurrentDay()}});
    if (info && status == AdStatus::AdPaid)
      if (Quintara* q = Facade()) q->updateUserLevelLTV(static_cast<float>(info->Revenue), ToString(format));
    SdkLog(Fmt("Max Data Log Successful for Firebase for AdStatus {0}: Placeholder: {1}: SubPlaceholder: {2}",
               {ToString(status), ToString(placement), sub}));
  } catch (const std::exception& e) {
    SdkLog(Fmt("Firebase Exception while logging MaxData: {0}", {e.what()}));
  }
}

void FirebaseManager::LogAdShowRequestedData(AdFormats format, Placeholders placement, const std::string& sub,
                                             const std::string& platform) {
  try {
    if (isQualityPoor()) return;
    if (ByteBrewHelper* bb = ByteBrewHelper::Instance())
      bb->LogAdShowRequestedData(format, ToString(placement), sub, platform);
    if (!FirebaseLogsOn()) {
      PlatformLog("Firebase Custom Logs are Disabled. No Custom event will be logged.");
      return;
    }
    Send(ToString(AdStatus::ShowAdRequested), {{"Placeholder", ToString(placement)},
                                               {"SubPlaceholder", sub},
                                               {"LevelNo", std::int64_t{currentLevelNumber}},
                                               {"LevelType", currentLevelType},
                                               {"AdFormat", ToString(format)},
                                               {"CurrentDay", CurrentDay()},
                                               {"AdPlatform", platform}});
    SdkLog(Fmt(
        "Data Log Successful for Firebase - AdStatus: {0}, Placeholder: {1}, SubPlaceholder: {2} for Fomrat "
        "{3} For AdPlatform {4}",
        {ToString(AdStatus::ShowAdRequested), ToString(placement), sub, ToString(format), platform}));
  } catch (const std::exception& e) {
    SdkLog(Fmt("Exception while logging AdmobData: {0} | AdStatus: {1}",
               {e.what(), ToString(AdStatus::ShowAdRequested)}));
  }
}

void FirebaseManager::logAdsEventsForCampaigns(AdFormats format, double revenue) {
  if (format != AdFormats::Interestitial && format != AdFormats::RewardedVideo &&
      format != AdFormats::RewardedInterestitial)
    return;
  IntersAndRVCounter += 1;
  IntersAndRVRevenue += revenue;
  if (IntersAndRVCounter < 3) return;
  Send("AdsWatched_" + std::to_string(IntersAndRVCounter), {{"ad_format", ToString(format)},
                                                            {"revenue_value", IntersAndRVRevenue},
                                                            {"currency", "USD"},
                                                            {"value", IntersAndRVRevenue}});
  SdkLog(Fmt("Interestitial_Watched Called with Revenue {0} and Counter {1}",
             {Num(IntersAndRVRevenue), std::to_string(IntersAndRVCounter)}));
}

void FirebaseManager::logLevelProgression(LevelStatus status, LevelType type, int number,
                                          LevelFailReason reason) {
  try {
    if (isQualityPoor()) return;
    SdkLog("ProgressionEvent::" + ToString(status) + ":" + ToString(type) + ":" + std::to_string(number) +
           ": " + ToString(reason));
    currentLevelNumber = number;
    currentLevelStatus = ToString(status);
    currentLevelType = ToString(type);
    Quintara_AppsFlyer::Instance().logAppsFlyerLevelAchieved(status, type, number);
    if (ByteBrewHelper* bb = ByteBrewHelper::Instance())
      bb->logLevelProgression(status, type, number, reason);
    if (!Ready("Firebase has issues cannot log Event, Cannot Log Progression Event to Firebase.")) return;
    if (!FirebaseLogsOn()) {
      SdkLog("Firebase Custom Logs are Disabled, Cannot Log Progression Event to Firebase.");
      return;
    }
    Send(ToString(status), {{"LevelType", ToString(type)},
                            {"LevelNo", std::int64_t{number}},
                            {"LevelFailReason", ToString(reason)},
                            {"CurrentDay", CurrentDay()}});
  } catch (const std::exception& e) {
    SdkLog(std::string("Exception while logging progressions ") + e.what());
  }
}

void FirebaseManager::logPowerUpUsage(PowerUpNames standard, const std::string& gameName) {
  try {
    SdkLog(Fmt("PowerUp Used::: {0} ::: {1} ", {ToString(standard), gameName}) +
           Fmt("LevelNo: {0}, LevelType: {1}", {std::to_string(currentLevelNumber), currentLevelType}));
    if (isQualityPoor()) return;
    if (ByteBrewHelper* bb = ByteBrewHelper::Instance()) bb->logPowerUpUsage(standard, gameName);
    if (!FirebaseLogsOn()) {
      PlatformLog("Firebase Custom Logs are disabled. No custom event will be logged.");
      return;
    }
    if (!Ready("Firebase has issues, cannot log event.")) return;
    Send("PowerUpUsed", {{"LevelType", currentLevelType},
                         {"LevelNo", std::int64_t{currentLevelNumber}},
                         {"StandardPowerUpName", ToString(standard)},
                         {"GamePowerUpName", gameName}});
  } catch (const std::exception& e) {
    SdkLog(Fmt("Exception while logging PowerUp usage: {0}", {e.what()}));
  }
}

void FirebaseManager::logEvent(const std::string& name) {
  try {
    if (isQualityPoor()) return;
    if (ByteBrewHelper* bb = ByteBrewHelper::Instance()) bb->logEvent(name);
    if (!Ready("[Firebase] Firebase is not ready for analytics logging.")) return;
    Send(name, {});
    SdkLog("[Firebase] Event Logged: " + name);
  } catch (const std::exception& e) {
    SdkLog(Fmt("[Error] Exception while logging event '{0}' to Firebase: {1}", {name, e.what()}));
  }
}

void FirebaseManager::logEventWithIntValueParameter(const std::string& name, const std::string& parameter,
                                                    int value) {
  try {
    if (isQualityPoor()) return;
    if (ByteBrewHelper* bb = ByteBrewHelper::Instance())
      bb->logCustomEvent(name, parameter, std::to_string(value));
    if (!Ready("[Firebase] Firebase is not ready for analytics logging.")) return;
    if (parameter.empty()) {
      Send(name, {});
      SdkLog("[Firebase] Event Logged (without parameters): " + name);
      return;
    }
    Send(name, {{parameter, std::int64_t{value}}});
    SdkLog(Fmt("[Firebase] Parameterized Event Logged: {0} | {1} = {2}",
               {name, parameter, std::to_string(value)}));
  } catch (const std::exception& e) {
    SdkLog(Fmt("[Error] Exception while logging event '{0}' with int parameter to Firebase: {1}",
               {name, e.what()}));
  }
}

void FirebaseManager::LogEventWithStringValueParameter(const std::string& name, const std::string& parameter,
                                                       const std::string& value) {
  try {
    if (isQualityPoor()) return;
    if (ByteBrewHelper* bb = ByteBrewHelper::Instance()) bb->logCustomEvent(name, parameter, value);
    if (!Ready("[Firebase] Firebase is not ready for analytics logging.")) return;
    if (parameter.empty() || value.empty()) {
      Send(name, {});
      SdkLog("[Firebase] Event Logged (without parameters): " + name);
      return;
    }
    Send(name, {{parameter, value}});
    SdkLog("[Firebase] Parameterized Event Logged: " + name + " | " + parameter + " = " + value);
  } catch (const std::exception& e) {
    SdkLog(Fmt("[Error] Exception while logging event '{0}' with string parameter to Firebase: {1}",
               {name, e.what()}));
  }
}

namespace {

struct ParameterOf {
  const std::string& name;
  platform::AnalyticsParameter operator()(std::monostate) const { return {name, "null"}; }
  platform::AnalyticsParameter operator()(const std::string& v) const { return {name, v}; }
  platform::AnalyticsParameter operator()(int v) const { return {name, std::int64_t{v}}; }
  platform::AnalyticsParameter operator()(std::int64_t v) const { return {name, v}; }
  platform::AnalyticsParameter operator()(float v) const { return {name, static_cast<double>(v)}; }
  platform::AnalyticsParameter operator()(double v) const { return {name, v}; }
  platform::AnalyticsParameter operator()(bool v) const { return {name, std::int64_t{v ? 1 : 0}}; }
};

std::string ValueText(const FirebaseManager::AnyValue& v) {
  return std::visit(
      [](const auto& x) -> std::string {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, std::monostate>)
          return "null";
        else if constexpr (std::is_same_v<X, std::string>)
          return x;
        else if constexpr (std::is_same_v<X, bool>)
          return Bool(x);
        else if constexpr (std::is_same_v<X, std::int64_t>)
          return std::to_string(x);
        else
          return Num(x);
      },
      v);
}

}  // namespace

void FirebaseManager::logEventWithParameter(const std::string& name,
                                            const std::vector<std::pair<std::string, AnyValue>>& parameters) {
  try {
    if (isQualityPoor()) return;
    if (!Ready("[Firebase] Firebase is not ready for analytics logging.")) return;
    Params p;
    p.reserve(parameters.size());
    for (const auto& [key, value] : parameters) {
      if (std::holds_alternative<std::monostate>(value))
        PlatformLog(Fmt("[FirebaseHelper] Parameter '{0}' has unsupported type: {1}. Converting to string.",
                        {key, "null"}));
      p.push_back(std::visit(ParameterOf{key}, value));
      PlatformLog(Fmt("AdDurationKey: {0}, Value: {1}", {key, ValueText(value)}));
    }
    Send(name, p);
  } catch (const std::exception& e) {
    SdkLog(Fmt("[Error] Exception while logging event '{0}' to Firebase: {1}", {name, e.what()}));
  }
}

}  // namespace quintara
