#include "sim/SimProfile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/BoundedFile.h"
#include "platform/BoundedJson.h"

namespace sim {

namespace {

using Json = nlohmann::json;

// Reads the keys of one JSON object into fields; the first problem found is kept.
class Reader {
 public:
  explicit Reader(std::string* error) : error_(error) {}
  [[nodiscard]] bool ok() const { return ok_; }

  bool Object(const Json& j, const std::string& path, std::initializer_list<std::string_view> keys) {
    if (!j.is_object()) return Fail(path + ": expected an object");
    for (const auto& [key, value] : j.items())
      if (std::find(keys.begin(), keys.end(), key) == keys.end())
        return Fail(path + "." + key + ": unknown key");
    return ok_;
  }
  void Number(const Json& j, const std::string& path, const char* key, double& out, double min, double max) {
    if (!ok_ || !j.contains(key)) return;
    const Json& v = j.at(key);
    if (!v.is_number()) return void(Fail(path + "." + key + ": expected a number"));
    double d = v.get<double>();
    if (!(d >= min && d <= max)) return void(Fail(path + "." + key + ": out of range"));
    out = d;
  }
  void Flag(const Json& j, const std::string& path, const char* key, bool& out) {
    if (!ok_ || !j.contains(key)) return;
    if (!j.at(key).is_boolean()) return void(Fail(path + "." + key + ": expected true or false"));
    out = j.at(key).get<bool>();
  }
  void Text(const Json& j, const std::string& path, const char* key, std::string& out) {
    if (!ok_ || !j.contains(key)) return;
    if (!j.at(key).is_string()) return void(Fail(path + "." + key + ": expected a text"));
    out = j.at(key).get<std::string>();
  }
  bool Fail(std::string message) {
    if (ok_ && error_) *error_ = std::move(message);
    ok_ = false;
    return false;
  }

 private:
  std::string* error_;
  bool ok_ = true;
};

constexpr double kLong = 24 * 3600.0;  // no simulated wait is longer than a day

void ReadFormat(Reader& r, const Json& j, const std::string& path, FormatProfile& f) {
  if (!r.Object(j, path,
                {"fill", "latency", "ecpm", "ecpm_spread", "watch", "close_early", "tap", "duration",
                 "display_failure", "repeat_events", "refresh"}))
    return;
  r.Number(j, path, "fill", f.fill, 0, 1);
  r.Number(j, path, "latency", f.latency, 0, kLong);
  r.Number(j, path, "ecpm", f.ecpm, 0, 1e6);
  r.Number(j, path, "ecpm_spread", f.ecpmSpread, 0, 1);
  r.Number(j, path, "watch", f.watch, 0, 1);
  r.Number(j, path, "close_early", f.closeEarly, 0, 1);
  r.Number(j, path, "tap", f.tap, 0, 1);
  r.Number(j, path, "duration", f.duration, 0, kLong);
  r.Number(j, path, "display_failure", f.displayFailure, 0, 1);
  r.Number(j, path, "repeat_events", f.repeatEvents, 0, 1);
  r.Number(j, path, "refresh", f.refresh, 0, kLong);
}

void ReadNetwork(Reader& r, const Json& j, const std::string& path, NetworkProfile& n, bool isMax,
                 bool* revenueThread) {
  std::initializer_list<std::string_view> common = {
      "init_latency", "interstitial", "rewarded", "rewarded_interstitial",       "app_open",
      "banner",       "mrec",         "native",   "revenue_on_background_thread"};
  if (!r.Object(j, path, common)) return;
  if (!isMax && j.contains("revenue_on_background_thread"))
    return void(r.Fail(path + ".revenue_on_background_thread: only MAX raises revenue off the main thread"));
  r.Number(j, path, "init_latency", n.initLatency, 0, kLong);
  const std::pair<const char*, FormatProfile*> formats[] = {
      {"interstitial", &n.interstitial},
      {"rewarded", &n.rewarded},
      {"rewarded_interstitial", &n.rewardedInterstitial},
      {"app_open", &n.appOpen},
      {"banner", &n.banner},
      {"mrec", &n.mrec},
      {"native", &n.native}};
  for (auto [key, f] : formats)
    if (r.ok() && j.contains(key)) ReadFormat(r, j.at(key), path + "." + key, *f);
  if (isMax) r.Flag(j, path, "revenue_on_background_thread", *revenueThread);
}

}  // namespace

std::optional<SimProfile> SimProfile::FromJson(std::string_view text, std::string* error) {
  Reader r(error);
  // A profile is a few small records: a megabyte and eight levels leave room to spare.
  platform::BoundedJson doc = platform::ReadBoundedJson(text, {kMaxProfileBytes, 8});
  if (!doc.ok()) {
    r.Fail(doc.refusal == platform::BoundedJson::Refusal::NotJson ? "profile: not JSON"
                                                                  : "profile: " + doc.error);
    return std::nullopt;
  }
  const Json& j = doc.value;
  SimProfile p;
  if (!r.Object(j, "profile", {"seed", "admob", "max", "appsflyer"})) return std::nullopt;
  double seed = p.seed;
  r.Number(j, "profile", "seed", seed, 0, 4294967295.0);
  p.seed = static_cast<std::uint32_t>(seed);
  if (r.ok() && j.contains("admob")) ReadNetwork(r, j.at("admob"), "admob", p.admob, false, nullptr);
  if (r.ok() && j.contains("max"))
    ReadNetwork(r, j.at("max"), "max", p.max, true, &p.maxRevenueOnBackgroundThread);
  if (r.ok() && j.contains("appsflyer")) {
    const Json& a = j.at("appsflyer");
    if (r.Object(a, "appsflyer",
                 {"start_latency", "conversion_fails", "conversion_data", "response_status"})) {
      r.Number(a, "appsflyer", "start_latency", p.appsflyer.startLatency, 0, kLong);
      r.Flag(a, "appsflyer", "conversion_fails", p.appsflyer.conversionFails);
      r.Text(a, "appsflyer", "conversion_data", p.appsflyer.conversionData);
      double status = p.appsflyer.responseStatus;
      r.Number(a, "appsflyer", "response_status", status, 100, 599);
      p.appsflyer.responseStatus = static_cast<int>(status);
    }
  }
  if (!r.ok()) return std::nullopt;
  return p;
}

std::optional<SimProfile> SimProfile::FromFile(const std::filesystem::path& file, std::string* error) {
  std::string why;
  const std::optional<std::string> text = platform::ReadUpTo(file, kMaxProfileBytes, why);
  if (!text) {
    if (error) *error = "profile: cannot read " + file.string() + ": " + why;
    return std::nullopt;
  }
  return FromJson(*text, error);
}

double Dice::ImpressionValue(const FormatProfile& f) {
  double factor = 1 + f.ecpmSpread * (2 * Uniform() - 1);
  return std::max(0.0, f.ecpm / 1000.0 * factor);
}

ShowPlan Dice::Plan(const FormatProfile& f) {
  ShowPlan p;
  p.displayFails = Chance(f.displayFailure);
  p.repeatEvents = Chance(f.repeatEvents);
  p.value = ImpressionValue(f);
  const double total = f.watch + f.closeEarly + f.tap;
  const double roll = Uniform() * total;
  if (total <= 0 || roll < f.watch)
    p.outcome = ShowPlan::Outcome::Watched;
  else if (roll < f.watch + f.closeEarly)
    p.outcome = ShowPlan::Outcome::ClosedEarly;
  else
    p.outcome = ShowPlan::Outcome::Tapped;
  p.closeAt = p.outcome == ShowPlan::Outcome::ClosedEarly ? f.duration * 0.3 : f.duration;
  p.clickAt = f.duration * 0.5;
  return p;
}

}  // namespace sim
