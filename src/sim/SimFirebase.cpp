#include "sim/SimFirebase.h"

#include <fstream>
#include <sstream>

#include "engine/Engine.h"
#include "platform/BoundedFile.h"
#include "sim/Latency.h"
#include "sim/RemoteTemplate.h"
#include "sim/RemoteValues.h"

namespace sim {

namespace {

std::string DefaultText(const platform::RemoteDefault& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) return ShortestText(*d);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  return std::get<std::string>(v);
}

}  // namespace

platform::PendingPtr<platform::DependencyStatus> SimFirebaseApp::CheckAndFixDependenciesAsync() {
  ++checks_;
  auto answer = platform::MakePending<platform::DependencyStatus>();
  AnswerAfter(engine_, latency_, [answer, status = status_] { answer->Fulfil(status); });
  return answer;
}

std::string SimRemoteConfig::LoadValuesJson(const std::string& json) {
  RemoteValues read = ReadRemoteValues(json);
  if (read.error.empty()) server_ = std::move(read.values);
  return read.error;
}

std::string SimRemoteConfig::LoadValuesFile(const std::filesystem::path& file) {
  std::string why;
  const std::optional<std::string> text = platform::ReadUpTo(file, kMaxRemoteValuesBytes, why);
  if (!text) return "remote values: cannot read " + file.string() + ": " + why;
  std::string error = LoadValuesJson(*text);
  return error.empty() ? error : error + " (" + file.string() + ")";
}

std::string SimRemoteConfig::LoadRemoteJson(const std::string& json, const AppInstance& instance) {
  if (!LooksLikeRemoteTemplate(json)) return LoadValuesJson(json);
  RemoteTemplateReading reading = ReadRemoteTemplate(json);
  if (!reading.result) return "remote template: " + reading.error;
  LoadTemplate(*reading.result, instance);
  return {};
}

std::string SimRemoteConfig::LoadRemoteFile(const std::filesystem::path& file, const AppInstance& instance) {
  std::string why;
  const std::optional<std::string> text = platform::ReadUpTo(file, kMaxRemoteBytes, why);
  if (!text) return "remote values: cannot read " + file.string() + ": " + why;
  std::string error = LoadRemoteJson(*text, instance);
  return error.empty() ? error : error + " (" + file.string() + ")";
}

platform::PendingPtr<bool> SimRemoteConfig::SetDefaultsAsync(
    const std::map<std::string, platform::RemoteDefault>& defaults) {
  defaults_.clear();
  for (const auto& [key, value] : defaults) defaults_[key] = DefaultText(value);
  auto answer = platform::MakePending<bool>();
  AnswerAfter(engine_, 0.05, [answer] { answer->Fulfil(true); });
  return answer;
}

platform::PendingPtr<platform::FetchOutcome> SimRemoteConfig::FetchAsync(
    std::chrono::seconds cacheExpiration) {
  ++fetchRequests_;
  auto answer = platform::MakePending<platform::FetchOutcome>();
  const auto now = engine_.clock().UtcNow();
  bool offline = failure_ == FetchFailure::NoInternet ||
                 engine_.application().internetReachability() == engine::NetworkReachability::NotReachable;
  if (failure_ == FetchFailure::NeverAnswers) return answer;
  if (!offline && lastSuccess_ && now - *lastSuccess_ < cacheExpiration) {
    AnswerAfter(engine_, 0, [answer] { answer->Fulfil(platform::FetchOutcome::Success); });
    return answer;
  }
  if (!offline) ++serverFetches_;
  AnswerAfter(
      engine_, fetchLatency_,
      [this, alive = std::weak_ptr<int>(alive_), answer, offline, failure = failure_] {
        if (alive.expired()) return;
        if (offline || failure == FetchFailure::Error) {
          lastStatus_ = platform::LastFetchStatus::Failure;
          answer->Fulfil(offline ? platform::FetchOutcome::NoNetwork : platform::FetchOutcome::Failure);
          return;
        }
        fetched_ = server_;
        hasFetched_ = true;
        lastSuccess_ = engine_.clock().UtcNow();
        lastStatus_ = platform::LastFetchStatus::Success;
        answer->Fulfil(platform::FetchOutcome::Success);
      });
  return answer;
}

platform::PendingPtr<bool> SimRemoteConfig::ActivateAsync() {
  auto answer = platform::MakePending<bool>();
  AnswerAfter(engine_, 0.05, [this, alive = std::weak_ptr<int>(alive_), answer] {
    if (alive.expired()) return;
    if (activateFails_) return answer->Fulfil(false);
    if (hasFetched_) active_ = fetched_;
    answer->Fulfil(true);
  });
  return answer;
}

std::optional<platform::ConfigValue> SimRemoteConfig::GetValue(std::string_view key) const {
  std::string k(key);
  if (auto it = active_.find(k); it != active_.end())
    return platform::ConfigValue(it->second, platform::ConfigValue::Source::Remote);
  if (auto it = defaults_.find(k); it != defaults_.end())
    return platform::ConfigValue(it->second, platform::ConfigValue::Source::Default);
  return std::nullopt;
}

platform::PendingPtr<std::string> SimCloudMessaging::TokenAsync() {
  auto answer = platform::MakePending<std::string>();
  AnswerAfter(engine_, latency_, [answer, token = token_] { answer->Fulfil(token); });
  return answer;
}

platform::PendingPtr<std::string> SimCloudMessaging::NextMessageAsync() {
  auto answer = platform::MakePending<std::string>();
  if (!queued_.empty()) {
    answer->Fulfil(queued_.front());
    queued_.erase(queued_.begin());
  } else {
    waiting_ = answer;
  }
  return answer;
}

void SimCloudMessaging::Push(std::string sender) {
  if (waiting_) {
    auto w = std::move(waiting_);
    waiting_.reset();
    AnswerAfter(engine_, latency_, [w, sender = std::move(sender)] { w->Fulfil(sender); });
  } else {
    queued_.push_back(std::move(sender));
  }
}

}  // namespace sim
