#pragma once

#include <string>

#include "quintara/remote/AnalyticsTypes.h"

namespace quintara {

class Quintara;

// The SDK's notes for the decision record: at each point where a show request is refused, handed
// to a network or left without an ad, one line says so. Nothing here changes what the SDK does or
// logs; without a record in the service registry every note is dropped.

inline constexpr const char* kNoteMax = "MAX";
inline constexpr const char* kNoteAdMob = "AdMob";
// The network of a configuration code: 2 AdMob, anything else MAX.
[[nodiscard]] const char* NoteNetwork(int code);

// Opens one decision for as long as a show call runs; a show call inside another (a rewarded
// interstitial handed on as a rewarded video) belongs to the outer one.
class DecisionScope {
 public:
  DecisionScope(AdFormats format, Placeholders placement, const std::string& subPlacement);
  ~DecisionScope();
  DecisionScope(const DecisionScope&) = delete;
  DecisionScope& operator=(const DecisionScope&) = delete;
};

// The open request is refused by `rule`; `compared` tells the values it compared.
void NoteRefused(const std::string& rule, const std::string& compared);
void NoteShowing(AdFormats format, const char* network, bool failOver = false);
void NoteUnfilled(AdFormats format, const char* network, const std::string& why = "no ad loaded");
void NoteFailed(AdFormats format, const char* network, const std::string& why);
void NoteRewardPaid(AdFormats format);
// The banner or medium rectangle was taken off the screen.
void NoteHidden(AdFormats format);
// A whole request refused where it is made (the return to the app, the launch's app-open ad).
void NoteRefusedRequest(AdFormats format, Placeholders placement, const std::string& subPlacement,
                        const std::string& rule, const std::string& compared);

// The common refusals of the open request.
void NoteNoInternet();
void NoteQualityStop();
void NoteNotStarted();
// `path` false or absent: "Default.Inter.Enabled false", "RVInters: no record".
void NoteDisabled(const std::string& path);
// "Default.Inter.StartFromSession 3 at session 2".
void NoteSessionGate(const std::string& path, int from);
// The interstitial time check: `Configs.Config.SDK_adTimerInter` against the seconds since the
// last full-screen ad, or since the SDK started while none has shown.
void NotePacing();

// The app-open ad asked for at launch or on return did not load (a preload is no request).
void NoteUnfilledOpenAd(const char* network, const std::string& why);
// The launch's app-open ad is not due: switched off or before its session.
void NoteLaunchAdNotDue();

}  // namespace quintara
