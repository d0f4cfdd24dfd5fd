#include "sim/SimAnalytics.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"

namespace sim {

namespace {

constexpr const char* kFirstOpenKey = "firebase.first_open_time";
constexpr const char* kSessionCountKey = "firebase.session_count";
constexpr const char* kPreviousKey = "firebase.previous_timestamps";

std::int64_t Micros(engine::Clock::TimePoint t) {
  return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}
engine::Clock::TimePoint FromMicros(std::int64_t micros) {
  return engine::Clock::TimePoint{
      std::chrono::duration_cast<engine::Clock::TimePoint::duration>(std::chrono::microseconds{micros})};
}
std::optional<std::int64_t> WholeNumber(const std::string& text) {
  try {
    std::size_t used = 0;
    const std::int64_t v = std::stoll(text, &used);
    if (used == text.size()) return v;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

}  // namespace

SimAnalytics::SimAnalytics(engine::Engine& engine, std::shared_ptr<EventStore> store)
    : engine_(engine), store_(std::move(store)), connection_(engine) {
  const std::weak_ptr<int> alive = alive_;
  engine_.scenes().sceneLoaded.AddListener([this, alive](const engine::Scene& scene) {
    if (alive.expired()) return;
    EnsureSession();
    Log("screen_view", {{"firebase_screen", scene.name}, {"firebase_screen_class", scene.name}});
  });
  engine_.application().awayChanged.AddListener([this, alive](bool away) {
    if (!alive.expired()) OnAway(away);
  });
  engine_.application().quitting.AddListener([this, alive] {
    if (!alive.expired() && sessionId_ != 0 && !engine_.application().away()) ReportEngagement();
  });
}

engine::Clock::TimePoint SimAnalytics::Now() const {
  return engine_.clock().UtcNow();
}

void SimAnalytics::LogEvent(std::string_view name,
                            const std::vector<platform::AnalyticsParameter>& parameters) {
  EnsureSession();
  Log(std::string(name), parameters);
}

// The session starts with the app's launch, once its first scene is building; an event logged before
// (by a test without scenes) belongs to no session.
void SimAnalytics::EnsureSession() {
  if (sessionId_ == 0 && engine_.scenes().loadCount() > 0) StartSession();
}

void SimAnalytics::StartSession() {
  engine::PlayerPrefs& prefs = engine_.prefs();
  const engine::Clock::TimePoint now = Now();
  sessionId_ = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  sessionNumber_ = prefs.GetInt(kSessionCountKey, 0) + 1;
  prefs.SetInt(kSessionCountKey, static_cast<int>(sessionNumber_));
  engagedSince_ = now;
  if (!prefs.HasKey(kFirstOpenKey)) {
    prefs.SetString(kFirstOpenKey, std::to_string(Micros(now)));
    // The first hour is rounded up, as the service reports it.
    const std::int64_t hourMs = 3600 * 1000, nowMs = Micros(now) / 1000;
    Log("first_open",
        {{"firebase_event_origin", std::string("auto")}, {"first_open_time", (nowMs / hourMs + 1) * hourMs}});
  }
  Log("session_start", {{"firebase_event_origin", std::string("auto")}});
}

void SimAnalytics::ReportEngagement() {
  if (!engagedSince_) return;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Now() - *engagedSince_).count();
  engagedSince_.reset();
  Log("user_engagement", {{"firebase_event_origin", std::string("auto")},
                          {"engagement_time_msec", static_cast<std::int64_t>(ms)}});
}

void SimAnalytics::OnAway(bool away) {
  if (sessionId_ == 0) return;
  if (away) {
    ReportEngagement();
    awaySince_ = Now();
    return;
  }
  const bool timedOut = awaySince_ && Now() - *awaySince_ >= std::chrono::seconds{kSessionTimeoutSeconds};
  awaySince_.reset();
  if (timedOut)
    StartSession();
  else
    engagedSince_ = Now();
}

std::optional<engine::Clock::TimePoint> SimAnalytics::Previous(const std::string& name) const {
  const nlohmann::json kept =
      nlohmann::json::parse(engine_.prefs().GetString(kPreviousKey, "{}"), nullptr, false);
  if (!kept.is_object()) return std::nullopt;
  const auto it = kept.find(name);
  if (it == kept.end() || !it->is_string()) return std::nullopt;
  const auto micros = WholeNumber(it->get<std::string>());
  return micros ? std::optional(FromMicros(*micros)) : std::nullopt;
}

void SimAnalytics::KeepPrevious(const std::string& name, engine::Clock::TimePoint at) {
  nlohmann::json kept = nlohmann::json::parse(engine_.prefs().GetString(kPreviousKey, "{}"), nullptr, false);
  if (!kept.is_object()) kept = nlohmann::json::object();
  kept[name] = std::to_string(Micros(at));
  engine_.prefs().SetString(kPreviousKey, kept.dump());
}

void SimAnalytics::Log(std::string name, std::vector<platform::AnalyticsParameter> parameters) {
  const engine::Clock::TimePoint now = Now();
  RecordedEvent event{"firebase", "event", name, std::move(parameters), now};
  event.stamp.sessionId = sessionId_;
  event.stamp.sessionNumber = sessionNumber_;
  if (const auto first = WholeNumber(engine_.prefs().GetString(kFirstOpenKey)))
    event.stamp.firstTouch = FromMicros(*first);
  event.stamp.previous = Previous(name);
  KeepPrevious(name, now);
  const std::size_t index = store_->events().size();
  store_->Record(std::move(event));
  connection_.WhenOnline([this, alive = std::weak_ptr<int>(alive_), index] {
    if (!alive.expired()) store_->MarkSent(index, Now());
  });
}

}  // namespace sim
