#include "quintara/config/AdConfigUse.h"

#include <array>

namespace quintara::config {

namespace {

using P = Placeholder;
using A = AdType;

const std::vector<RecordUse>& PlacementUse() {
  static const std::vector<RecordUse> use = {
      {&P::Inter, {&A::Enabled, &A::Network, &A::StartFromSession}},
      {&P::RV, {&A::Enabled, &A::Network}},
      {&P::Config, {&A::ShowAdmobOnMaxFailOver}},
  };
  return use;
}

const std::vector<RecordUse>& BannersUse() {
  static const std::vector<RecordUse> use = {
      {&P::SimpleBanner, {&A::Enabled, &A::Network, &A::Adaptive, &A::StartFromSession}},
      {&P::MedRect, {&A::Enabled, &A::Network, &A::StartFromSession}},
  };
  return use;
}

const std::vector<RecordUse>& OpenAdsUse() {
  static const std::vector<RecordUse> use = {
      {&P::OpenAd,
       {&A::Network, &A::ShowOnLaunch, &A::ShowOnResume, &A::PreLoadOpenAd, &A::ShowInterestitialOnResume,
        &A::LaunchOpenAdSessionNumber, &A::ResumeOpenAdSessionNumber}},
  };
  return use;
}

const std::vector<RecordUse>& RVIntersUse() {
  static const std::vector<RecordUse> use = {{&P::RVInter, {&A::Enabled, &A::Network}}};
  return use;
}

const std::vector<RecordUse>& SwitchesUse() {
  static const std::vector<RecordUse> use = {
      {&P::Config,
       {&A::SDKEnableLogs,
        &A::SDKDoubleBannerAds,
        &A::SDKEnableQualityControl,
        &A::SDK_adTimerInter,
        &A::SDKEnableFirebaseLogs,
        &A::SDKmaxWaitToShowOpenAd,
        &A::UserReviewLevelNo,
        &A::SamplingEnabled,
        &A::samplingRate,
        &A::ReviewDialogType,
        &A::EnableNativeAds,
        &A::EnableQualityAdjuster,
        &A::KeepCheckingQuality,
        &A::ChangeResolution,
        &A::DisableSDKOnLowMemory,
        &A::SendRevDataToBB,
        &A::EnableNativeAdsRevenuePostBack,
        &A::ShowAdmobOnMaxFailOver,
        &A::SDKTestMode,
        &A::SDKEnableInAppReview,
        &A::LogAFExtraEvents,
        &A::LogAdRequests,
        &A::LogBannerAdData,
        &A::SDKEnableAdBreak,
        &A::SDKAdBreakTimer,
        &A::byPassCutomRateUsDialog,
        &A::SDKEnableForceUpdate,
        &A::SDKEnableNoInternetCheck}},
      {&P::SimpleBanner, {&A::ExpandableBanner}},
  };
  return use;
}

}  // namespace

RootRole RoleOf(std::size_t rootIndex) {
  if (rootIndex < kPlacementCount) return RootRole::Placement;
  static constexpr std::array<RootRole, 4> rest = {RootRole::Banners, RootRole::OpenAds, RootRole::RVInters,
                                                   RootRole::Switches};
  return rest.at(rootIndex - kPlacementCount);
}

std::size_t RootIndexOf(RootRole role) {
  for (std::size_t i = kPlacementCount; i < Root::kRecordCount; ++i)
    if (RoleOf(i) == role) return i;
  return 0;  // a placement: the first one
}

bool IsNeeded(std::size_t rootIndex) {
  return rootIndex == 0 || rootIndex >= kPlacementCount;
}

std::span<const RecordUse> RecordsReadIn(std::size_t rootIndex) {
  switch (RoleOf(rootIndex)) {
    case RootRole::Placement:
      return PlacementUse();
    case RootRole::Banners:
      return BannersUse();
    case RootRole::OpenAds:
      return OpenAdsUse();
    case RootRole::RVInters:
      return RVIntersUse();
    case RootRole::Switches:
      return SwitchesUse();
  }
  return {};
}

bool CountsSessionsOrSeconds(const AdTypeMember& field) {
  for (AdTypeMember m : {AdTypeMember{&A::StartFromSession}, AdTypeMember{&A::LaunchOpenAdSessionNumber},
                         AdTypeMember{&A::ResumeOpenAdSessionNumber}, AdTypeMember{&A::SDK_adTimerInter},
                         AdTypeMember{&A::SDKmaxWaitToShowOpenAd}, AdTypeMember{&A::SDKAdBreakTimer}})
    if (m == field) return true;
  return false;
}

std::string_view KeyOf(const AdTypeMember& field) {
  for (const auto& f : AdTypeFields())
    if (f.member == field) return f.key;
  return {};
}

std::string_view KeyOf(AdType Placeholder::*record) {
  for (const auto& r : PlaceholderRecords())
    if (r.record == record) return r.key;
  return {};
}

}  // namespace quintara::config
