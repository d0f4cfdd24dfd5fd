// The facade's revenue value tracking: the running total and its thresholds, the sampling roll,
// the ad-record buffer and its replay, and the count of days since the first session.
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "engine/Engine.h"
#include "platform/Services.h"
#include "quintara/attribution/Quintara_AppsFlyer.h"
#include "quintara/core/Quintara.h"
#include "quintara/core/Text.h"
#include "quintara/remote/FirebaseManager.h"

namespace quintara {

namespace {

constexpr const char* kTotalKey = "userLevelLTV";
constexpr const char* kFirstSessionKey = "FirstSessionDate";

// Local date and time as "YYYY-MM-DD HH:MM:SS", and back.
std::string LocalText(engine::Clock::TimePoint t) {
  auto day = std::chrono::floor<std::chrono::days>(t);
  std::chrono::year_month_day ymd{day};
  std::chrono::hh_mm_ss hms{std::chrono::floor<std::chrono::seconds>(t - day)};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", int(ymd.year()), unsigned(ymd.month()),
                unsigned(ymd.day()), int(hms.hours().count()), int(hms.minutes().count()),
                int(hms.seconds().count()));
  return text;
}

engine::Clock::TimePoint ParseLocalText(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    throw std::invalid_argument("String '" + text + "' was not recognized as a valid DateTime.");
  std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month(unsigned(mo)),
                                  std::chrono::day(unsigned(d))};
  if (!ymd.ok() || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0)
    throw std::invalid_argument("String '" + text + "' was not recognized as a valid DateTime.");
  return engine::Clock::TimePoint{std::chrono::sys_days{ymd} + std::chrono::hours{h} +
                                  std::chrono::minutes{mi} + std::chrono::seconds{s}};
}

platform::Analytics* AnalyticsService(engine::Engine& e) {
  auto* s = dynamic_cast<platform::Services*>(e.services());
  return s ? s->analytics() : nullptr;
}

}  // namespace

void Quintara::updateUserLevelLTVOnMainThread() {
  try {
    const double previous = previousOnedayAdRevenueCache;
    userLevelLTV = previous + AdRevenueByFormat;
    try {
      engine().prefs().SetFloat(kTotalKey, static_cast<float>(userLevelLTV));
    } catch (const std::exception& e) {
      // The total still advances in memory, so no threshold is reported twice in this run.
      LogException(&e, "Storing userLevelLTV");
    }
    LogTcpaFirebaseAdRevenueEvent(previous, userLevelLTV, AdFormat);
    log("*** " + Num(previous) + " : " + Num(AdRevenueByFormat) + " : " + Num(userLevelLTV));
    previousOnedayAdRevenueCache = userLevelLTV;
  } catch (const std::exception& e) {
    LogException(&e, "updateUserLevelLTVOnMainThread");
  }
}

void Quintara::LogTcpaFirebaseAdRevenueEvent(double previousAdsLTV, double currentAdsLTV,
                                             const std::string& format) {
  try {
    FirebaseManager& fm = FirebaseManager::Instance();
    const std::pair<double, const char*> thresholds[] = {{fm.LtvDay1Top50, "AdLTV_OneDay_Top50Percent"},
                                                         {fm.LtvDay1Top40, "AdLTV_OneDay_Top40Percent"},
                                                         {fm.LtvDay1Top30, "AdLTV_OneDay_Top30Percent"},
                                                         {fm.LtvDay1Top20, "AdLTV_OneDay_Top20Percent"},
                                                         {fm.LtvDay1Top10, "AdLTV_OneDay_Top10Percent"}};
    for (const auto& [threshold, name] : thresholds) {
      if (!(previousAdsLTV < threshold && currentAdsLTV >= threshold)) continue;
      thresholdEventName = name;
      platform::Analytics* analytics = AnalyticsService(engine());
      if (fm.isFirebaseOkToUse() && analytics) {
        analytics->LogEvent(name, {{"value", currentAdsLTV}, {"Format", format}});
        log("LTV Logged: " + Num(userLevelLTV) + ": With Event: : " + name);
      } else {
        log("Firebase not Working.");
      }
    }
  } catch (const std::exception& e) {
    LogException(&e, "LogTcpaFirebaseAdRevenueEvent");
  }
}

bool Quintara::ShouldSendToDefault(const std::string& adFormat) {
  try {
    const float roll = engine().random().value();
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.2f", roll);
    log(Fmt("\xF0\x9F\x8E\xB2 Roll for {0}: {1}", {adFormat, shown}));
    return roll <= samplingRate;
  } catch (const std::exception& e) {
    LogException(&e, "ShouldSendToDefault");
    return false;
  }
}

void Quintara::setBufferDataObjs(AdData record) {
  adDataList.push_back(std::move(record));
  log("Object Added to Buffer");
}

void Quintara::CallPushBufferDataAfterDelay(float delay) {
  StartCoroutine(PushBufferDataAfterDelay(delay));
}

engine::Routine Quintara::PushBufferDataAfterDelay(float delay) {
  co_await engine::Seconds(delay);
  pushBufferData();
}

void Quintara::pushBufferData() {
  // Records buffered while the replay runs stay for later.
  std::vector<AdData> records = std::move(adDataList);
  adDataList.clear();
  log(Fmt("Buffer Data List Size is {0}", {std::to_string(records.size())}));
  FirebaseManager& fm = FirebaseManager::Instance();
  for (const AdData& r : records) {
    try {
      if (r.adStatus == AdStatus::ShowAdRequested) {
        log("Pushing Buffer Data for AdStatus ShowAdRequested");
        fm.LogAdShowRequestedData(r.AdFormat, r.PlaceholderName, r.SubPlaceholder, r.network);
        continue;
      }
      log("Pushing Buffer Data for AdStatus AdPaid");
      log(Fmt("Buffer Ad Status: {0}, Ad Format: {1}, Placeholder: {2}",
              {ToString(r.adStatus), ToString(r.AdFormat), ToString(r.PlaceholderName)}));
      if (r.AdmobData && !r.MaxAdData) {
        Quintara_AppsFlyer::Instance().trackAdmobRevenue(*r.AdmobData, r.AdFormat);
        fm.logAdmobData(r.adStatus, r.AdFormat, Placeholders::Default, r.SubPlaceholder, r.AdmobData);
        log("Buffer Entry Admob Done");
      } else if (r.MaxAdData) {
        log("Buffer Entry Max Done");
        Quintara_AppsFlyer::Instance().trackMaxRevenue(*r.MaxAdData, r.AdFormat);
        fm.logMaxAdData(r.adStatus, r.AdFormat, Placeholders::Default, r.SubPlaceholder, r.MaxAdData);
      }
    } catch (const std::exception& e) {
      log(Fmt("Error while Logging Caches Data {0}", {e.what()}));
    }
  }
}

int Quintara::CalculateDaysPlayingGame() {
  try {
    engine::PlayerPrefs& prefs = engine().prefs();
    const auto now = engine().clock().LocalNow();
    if (prefs.HasKey(kFirstSessionKey)) {
      const auto first = ParseLocalText(prefs.GetString(kFirstSessionKey));
      const int days = static_cast<int>(std::chrono::duration_cast<std::chrono::days>(now - first).count());
      log(Fmt("User Play Day is {0}", {std::to_string(days)}));
      return days;
    }
    prefs.SetString(kFirstSessionKey, LocalText(now));
    log("User Play Day is 0");
    return 0;
  } catch (const std::exception& e) {
    log(Fmt("Exception in Day Calculation : {0}", {e.what()}));
    return 0;
  }
}

}  // namespace quintara
