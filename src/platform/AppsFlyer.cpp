#include "platform/AppsFlyer.h"

namespace platform {

const char* ToString(MediationNetwork n) {
  switch (n) {
    case MediationNetwork::GoogleAdMob:
      return "GoogleAdMob";
    case MediationNetwork::IronSource:
      return "IronSource";
    case MediationNetwork::ApplovinMax:
      return "ApplovinMax";
    case MediationNetwork::Fyber:
      return "Fyber";
    case MediationNetwork::Appodeal:
      return "Appodeal";
    case MediationNetwork::Admost:
      return "Admost";
    case MediationNetwork::Topon:
      return "Topon";
    case MediationNetwork::Tradplus:
      return "Tradplus";
    case MediationNetwork::Yandex:
      return "Yandex";
    case MediationNetwork::ChartBoost:
      return "ChartBoost";
    case MediationNetwork::Unity:
      return "Unity";
    case MediationNetwork::ToponPte:
      return "ToponPte";
    case MediationNetwork::Custom:
      return "Custom";
    case MediationNetwork::DirectMonetization:
      return "DirectMonetization";
  }
  return "Unknown";
}

}  // namespace platform
