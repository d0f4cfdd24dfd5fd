#include "quintara/record/DecisionNotes.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "engine/Engine.h"
#include "platform/Services.h"
#include "quintara/core/Quintara.h"
#include "quintara/utils/PlaceholderReader.h"

namespace quintara {

namespace {

platform::AdDecisions* Record() {
  engine::Engine* e = engine::Engine::current();
  auto* services = e ? dynamic_cast<platform::Services*>(e->services()) : nullptr;
  return services ? services->adDecisions() : nullptr;
}

const char* FormatName(AdFormats f) {
  switch (f) {
    case AdFormats::Banner:
      return "banner";
    case AdFormats::MedRect:
      return "mrec";
    case AdFormats::OpenAd:
      return "app_open";
    case AdFormats::Interestitial:
      return "interstitial";
    case AdFormats::RewardedVideo:
      return "rewarded";
    case AdFormats::RewardedInterestitial:
      return "rewarded_interstitial";
    case AdFormats::NativeAds:
      return "native";
  }
  return "?";
}

int Session() {
  const Quintara* q = Quintara::Instance();
  return q ? q->SDKsessionNumber : 0;
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", s);
  return text;
}

double SinceLastFullScreenAd(const Quintara& q) {
  return std::chrono::duration<double>(q.engine().clock().UtcNow() - q.lastAdShownTime).count();
}

// The start step sets the pacing clock to the moment it records as the SDK's start; only a
// full-screen ad moves it from there.
const char* PacingOrigin(const Quintara& q) {
  return q.lastAdShownTime == q.SDKStartTime ? " since the SDK started" : " since the last full-screen ad";
}

std::string SessionText(const std::string& path, int from, int session) {
  return path + " " + std::to_string(from) + " at session " + std::to_string(session);
}

std::optional<AdType> OpenAdSettings() {
  PlaceholderReader& r = PlaceholderReader::Instance();
  auto record = r.getPlceHolderObj(r.OpenAdPlaceHolder);
  if (!record) return std::nullopt;
  return record->OpenAd;
}

// Notes must never break the SDK's own work.
template <class F>
void Quietly(F&& f) {
  try {
    if (platform::AdDecisions* r = Record()) f(*r);
  } catch (const std::exception&) {
  }
}

}  // namespace

const char* NoteNetwork(int code) {
  return code == 2 ? kNoteAdMob : kNoteMax;
}

DecisionScope::DecisionScope(AdFormats format, Placeholders placement, const std::string& subPlacement) {
  Quietly([&](platform::AdDecisions& r) {
    r.Asked(FormatName(format), ToString(placement), subPlacement, Session());
  });
}

DecisionScope::~DecisionScope() {
  Quietly([](platform::AdDecisions& r) { r.Done(); });
}

void NoteRefused(const std::string& rule, const std::string& compared) {
  Quietly([&](platform::AdDecisions& r) { r.Refused(rule, compared); });
}

void NoteShowing(AdFormats format, const char* network, bool failOver) {
  Quietly([&](platform::AdDecisions& r) { r.Showing(FormatName(format), network, failOver); });
}

void NoteUnfilled(AdFormats format, const char* network, const std::string& why) {
  Quietly([&](platform::AdDecisions& r) {
    r.Missed(FormatName(format), network, platform::AdDecisions::Tried::Unfilled, why);
  });
}

void NoteFailed(AdFormats format, const char* network, const std::string& why) {
  Quietly([&](platform::AdDecisions& r) {
    r.Missed(FormatName(format), network, platform::AdDecisions::Tried::Failed, why);
  });
}

void NoteRewardPaid(AdFormats format) {
  Quietly([&](platform::AdDecisions& r) { r.RewardPaid(FormatName(format)); });
}

void NoteHidden(AdFormats format) {
  Quietly([&](platform::AdDecisions& r) { r.Hidden(FormatName(format)); });
}

void NoteRefusedRequest(AdFormats format, Placeholders placement, const std::string& subPlacement,
                        const std::string& rule, const std::string& compared) {
  DecisionScope scope(format, placement, subPlacement);
  NoteRefused(rule, compared);
}

void NoteNoInternet() {
  NoteRefused("no_internet", "no internet connection");
}

void NoteQualityStop() {
  NoteRefused("quality_stop", "device quality Poor with DisableSDKOnLowMemory on");
}

void NoteNotStarted() {
  NoteRefused("not_started", "the SDK has not started (AdsSDKInitialized false)");
}

void NoteDisabled(const std::string& path) {
  NoteRefused("disabled", path);
}

void NoteSessionGate(const std::string& path, int from) {
  NoteRefused("session", SessionText(path, from, Session()));
}

void NotePacing() {
  const Quintara* q = Quintara::Instance();
  if (!q) return;
  NoteRefused("pacing", "Configs.Config.SDK_adTimerInter " + std::to_string(q->adTimerInter) + " s; " +
                            Seconds(SinceLastFullScreenAd(*q)) + PacingOrigin(*q));
}

void NoteUnfilledOpenAd(const char* network, const std::string& why) {
  const Quintara* q = Quintara::Instance();
  DecisionScope scope(AdFormats::OpenAd, q ? q->Placeholder_OpenAd : Placeholders::Default, "OpenAds");
  NoteUnfilled(AdFormats::OpenAd, network, why);
}

void NoteLaunchAdNotDue() {
  const Quintara* q = Quintara::Instance();
  if (!q) return;
  const std::optional<AdType> s = OpenAdSettings();
  auto refuse = [q](const std::string& rule, const std::string& compared) {
    NoteRefusedRequest(AdFormats::OpenAd, q->Placeholder_OpenAd, "OpenAds", rule, compared);
  };
  if (!s)
    refuse("disabled", "OpenAds: no record");
  else if (!s->ShowOnLaunch)
    refuse("disabled", "OpenAds.OpenAd.ShowOnLaunch false");
  else
    refuse("session", SessionText("OpenAds.OpenAd.LaunchOpenAdSessionNumber", s->LaunchOpenAdSessionNumber,
                                  q->SDKsessionNumber));
}

}  // namespace quintara
