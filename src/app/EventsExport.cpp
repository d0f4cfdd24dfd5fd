#include "app/EventsExport.h"

#include <fmt/core.h>

#include <chrono>
#include <limits>

#include "app/EventParameters.h"
#include "fleet/life/PlayerIdentity.h"
#include "fleet/life/PlayerInstance.h"
#include "fleet/output/FleetOutput.h"

namespace app {

namespace {

using Json = nlohmann::ordered_json;

std::string EventDate(engine::Clock::TimePoint at) {
  const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(at)};
  return fmt::format("{:04}{:02}{:02}", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                     static_cast<unsigned>(day.day()));
}

// {key, value: {string_value | int_value | double_value}}: the one field of the value's kind.
Json Parameter(const platform::AnalyticsParameter& p) {
  Json value = Json::object();
  if (const auto* text = std::get_if<std::string>(&p.value))
    value["string_value"] = *text;
  else if (const auto* whole = std::get_if<std::int64_t>(&p.value))
    value["int_value"] = *whole;
  else
    value["double_value"] = std::get<double>(p.value);  // not finite: null
  return Json{{"key", p.name}, {"value", std::move(value)}};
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
  for (const auto& p : event.parameters) params.push_back(Parameter(p));
  return Json{{"event_date", EventDate(event.at)},
              {"event_timestamp", event.at.time_since_epoch().count()},
              {"event_name", event.name},
              {"event_params", std::move(params)},
              {"event_bundle_sequence_id", sender.bundle},
              {"user_pseudo_id", sender.userPseudoId},
              {"device", {{"operating_system", "ANDROID"}, {"language", sender.language}}},
              {"geo", {{"country", sender.country}}},
              {"app_info", {{"id", kAppId}, {"version", sender.appVersion}}},
              {"platform", "ANDROID"}};
}

void EventsExport::Add(const sim::RecordedEvent& event, const ExportSender& sender) {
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
  sender.userPseudoId = fleet::PlayerRandomizationId(runSeed, player);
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

std::string InstallPseudoId(std::optional<std::int64_t> install,
                            const std::map<std::int64_t, std::string>& instanceIds) {
  const std::int64_t id = install.value_or(1);
  auto it = instanceIds.find(id);
  return it != instanceIds.end() ? it->second : std::to_string(id);
}

}  // namespace app
