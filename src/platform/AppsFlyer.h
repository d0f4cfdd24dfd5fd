#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Event.h"

namespace platform {

// What the SDK uses of the AppsFlyer attribution SDK. Its callbacks arrive on the main thread.

enum class MediationNetwork {
  GoogleAdMob,
  IronSource,
  ApplovinMax,
  Fyber,
  Appodeal,
  Admost,
  Topon,
  Tradplus,
  Yandex,
  ChartBoost,
  Unity,
  ToponPte,
  Custom,
  DirectMonetization
};
[[nodiscard]] const char* ToString(MediationNetwork n);

struct AFAdRevenueData {
  std::string monetizationNetwork;
  MediationNetwork mediationNetwork = MediationNetwork::Custom;
  std::string currencyIso4217Code;
  double eventRevenue = 0;
};

struct AppsFlyerConsent {
  bool isUserSubjectToGDPR = false;
  bool hasConsentForDataUsage = false;
  bool hasConsentForAdsPersonalization = false;
  static AppsFlyerConsent ForGDPRUser(bool dataUsage, bool adsPersonalization) {
    return {true, dataUsage, adsPersonalization};
  }
};

// The receiver of the install attribution answers; each is called with the answer's text.
struct AppsFlyerConversionListener {
  std::function<void(const std::string&)> onConversionDataSuccess;
  std::function<void(const std::string&)> onConversionDataFail;
  std::function<void(const std::string&)> onAppOpenAttribution;
  std::function<void(const std::string&)> onAppOpenAttributionFailure;
};

// Text parameters, in the order they are sent.
using AppsFlyerValues = std::vector<std::pair<std::string, std::string>>;

class AppsFlyer {
 public:
  virtual ~AppsFlyer() = default;

  // Each answer of the attribution servers, with its status code.
  engine::Event<int> OnRequestResponse;

  virtual void setIsDebug(bool debug) = 0;
  virtual void enableTCFDataCollection(bool enabled) = 0;
  virtual void setConsentData(const AppsFlyerConsent& consent) = 0;
  virtual void initSDK(const std::string& devKey, const std::string& appId,
                       AppsFlyerConversionListener listener) = 0;
  virtual void startSDK() = 0;
  virtual void logAdRevenue(const AFAdRevenueData& data, const AppsFlyerValues& additionalParameters) = 0;
  virtual void sendEvent(const std::string& name, const AppsFlyerValues& values) = 0;
  virtual void AFLog(const std::string& method, const std::string& message) = 0;
  virtual void updateServerUninstallToken(const std::string& token) = 0;
  [[nodiscard]] virtual std::string getAppsFlyerId() const = 0;
};

}  // namespace platform
