#include "app/EventsExport.h"

#include <fmt/core.h>

#include <chrono>
#include <limits>

#include "app/EventParameters.h"
#include "fleet/life/PlayerIdentity.h"
#include "fleet/life/PlayerInstance.h"
#include "fleet/output/FleetOutput.h"
#include "sim/Sha256.h"

namespace app {

namespace {

using Json = nlohmann::ordered_json;

std::string EventDate(engine::Clock::TimePoint at) {
  const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(at)};
  return fmt::format("{:04}{:02}{:02}", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                     static_cast<unsigned>(day.day()));
}

// {key, value: {string_value, int_value, float_value, double_value}}: the field of the value's kind
// set, the others null, as the warehouse's record type has them all.
Json Parameter(const platform::AnalyticsParameter& p) {
  Json value{
      {"string_value", nullptr}, {"int_value", nullptr}, {"float_value", nullptr}, {"double_value", nullptr}};
  if (const auto* text = std::get_if<std::string>(&p.value))
    value["string_value"] = *text;
  else if (const auto* whole = std::get_if<std::int64_t>(&p.value))
    value["int_value"] = *whole;
  else
    value["double_value"] = std::get<double>(p.value);  // not finite: null
  return Json{{"key", p.name}, {"value", std::move(value)}};
}

std::int64_t Micros(engine::Clock::TimePoint t) {
  return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}
Json MicrosOrNull(const std::optional<engine::Clock::TimePoint>& t) {
  return t ? Json(Micros(*t)) : Json(nullptr);
}

// The service fills a day's table with what arrives up to three days after that day; what arrives
// later is never recorded. An event whose sending is not known is taken as in time.
bool ArrivedInTime(const sim::RecordedEvent& event) {
  if (!event.stamp.sentAt) return true;
  const auto dayEnd = std::chrono::floor<std::chrono::days>(event.at) + std::chrono::days{1};
  return *event.stamp.sentAt < dayEnd + std::chrono::days{3};
}

// A parameter as the events table keeps it: {"name", "type": "text"|"int"|"double", "value"}; none
// for anything else.
std::optional<platform::AnalyticsParameter> StoredParameter(const nlohmann::json& stored) {
  if (!stored.is_object()) return std::nullopt;
  const auto name = stored.find("name"), type = stored.find("type"), value = stored.find("value");
  if (name == stored.end() || !name->is_string() || value == stored.end()) return std::nullopt;
  const std::string kind = type != stored.end() && type->is_string() ? type->get<std::string>() : "";
  platform::AnalyticsParameter p{name->get<std::string>(), std::string()};
  if (value->is_string() && kind != "int" && kind != "double")
    p.value = value->get<std::string>();
  else if (value->is_number_integer() && kind != "double" && kind != "text")
    p.value = value->get<std::int64_t>();
  else if (value->is_number() && kind != "text")
    p.value = value->get<double>();
  else if (value->is_null() && kind == "double")  // a value that was not finite
    p.value = std::numeric_limits<double>::quiet_NaN();
  else
    return std::nullopt;
  return p;
}

}  // namespace

Json EventsExport::Row(const sim::RecordedEvent& event, const ExportSender& sender) {
  Json params = Json::array();
  for (const auto& p : sim::SentParameters(event)) params.push_back(Parameter(p));
  const sim::AnalyticsStamp& stamp = event.stamp;
  return Json{{"event_date", EventDate(event.at)},
              {"event_timestamp", Micros(event.at)},
              {"event_name", event.name},
              {"event_params", std::move(params)},
              {"event_previous_timestamp", MicrosOrNull(stamp.previous)},
              {"event_bundle_sequence_id", sender.bundle},
              {"event_server_timestamp_offset",
               stamp.sentAt ? Json(Micros(*stamp.sentAt) - Micros(event.at)) : Json(nullptr)},
              {"user_pseudo_id", sender.userPseudoId},
              {"user_first_touch_timestamp", MicrosOrNull(stamp.firstTouch)},
              {"device", {{"operating_system", "ANDROID"}, {"language", sender.language}}},
              {"geo", {{"country", sender.country}}},
              {"app_info", {{"id", kAppId}, {"version", sender.appVersion}}},
              {"stream_id", kStreamId},
              {"platform", "ANDROID"}};
}

void EventsExport::Add(const sim::RecordedEvent& event, const ExportSender& sender) {
  if (!ArrivedInTime(event)) {
    ++late_;
    return;
  }
  text_ += Row(event, sender).dump(-1, ' ', false, Json::error_handler_t::replace);
  text_ += '\n';
  ++rows_;
}

bool EventsExport::AddStored(const std::string& at, const std::string& name, const std::string& params,
                             const ExportSender& sender) {
  const auto when = sim::ParseIsoUtc(at);
  if (!when) return false;
  sim::RecordedEvent event{"firebase", "event", name, {}, *when};
  const EventParameters stored(params);
  bool complete = stored.AsJson().is_array();
  if (complete)
    for (const auto& p : stored.AsJson()) {
      auto parameter = StoredParameter(p);
      if (parameter)
        event.parameters.push_back(std::move(*parameter));
      else
        complete = false;
    }
  if (!complete) ++withoutParameters_;
  Add(event, sender);
  return true;
}

void EventsExport::Write(const std::filesystem::path& path) const {
  fleet::WriteWhole(path, text_);
}

EventsExport PlayerExport(std::uint64_t runSeed, std::uint64_t player, const std::string& tier,
                          const std::vector<fleet::SessionEvent>& events) {
  ExportSender sender;
  sender.userPseudoId = AppInstanceIdFor(fleet::PlayerRandomizationId(runSeed, player));
  const fleet::TierLocale locale = fleet::LocaleOfTier(tier);
  sender.country = locale.country;
  sender.language = locale.language;
  EventsExport out;
  for (const fleet::SessionEvent& e : events) {
    sender.bundle = e.session;
    out.Add(e.event, sender);
  }
  return out;
}

std::string AppInstanceIdFor(std::string_view installation) {
  const auto digest = sim::Sha256("app instance " + std::string(installation));
  std::string hex;
  for (std::size_t i = 0; i < 16; ++i) hex += fmt::format("{:02x}", digest[i]);
  return hex;
}

std::string InstallPseudoId(std::optional<std::int64_t> install,
                            const std::map<std::int64_t, std::string>& instanceIds) {
  const std::int64_t id = install.value_or(1);
  auto it = instanceIds.find(id);
  return AppInstanceIdFor(it != instanceIds.end() ? it->second : "install " + std::to_string(id));
}

}  // namespace app
