#include <fmt/core.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/Commands.h"
#include "app/InstanceOptions.h"
#include "platform/BoundedJson.h"
#include "sim/RemoteTemplate.h"

namespace app {

namespace {

struct EvaluateOptions {
  std::string file, id, version = HOWL_VERSION;
  InstanceOptions instance;
  bool json = false;
};

// A template that cannot be used: exit code 1 (a file that cannot be read is 2).
struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The template in `file`; a file that cannot be read as JSON within the template's limits throws
// std::invalid_argument with the reason (exit 2), JSON that is no usable template throws Refused.
sim::RemoteTemplate ReadTemplateFile(const std::string& file) {
  std::error_code error;
  if (std::filesystem::is_directory(file, error))
    throw std::invalid_argument(file + " is a folder, not a template");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::invalid_argument("cannot read " + file);
  // One byte past the largest template read, so that the reader says it is too large.
  std::string text(sim::kMaxTemplateBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  const platform::BoundedJson json = platform::ReadBoundedJson(
      text, {sim::kMaxTemplateBytes, static_cast<std::size_t>(sim::kMaxTemplateDepth)});
  if (!json.ok()) throw std::invalid_argument(file + ": " + json.error);
  if (!sim::LooksLikeRemoteTemplate(text))
    throw Refused(file +
                  ": not a remote configuration template (no parameters, parameterGroups or conditions)");
  sim::RemoteTemplateReading reading = sim::ReadRemoteTemplate(text);
  if (!reading.result) throw Refused(file + ": " + reading.error);
  return std::move(*reading.result);
}

// A value on one line: line breaks shown as \n, long values cut to `width`.
std::string Shown(const std::string& value, std::size_t width = 48) {
  std::string line;
  for (char c : value) line += c == '\n' ? std::string("\\n") : std::string(1, c);
  return line.size() <= width ? line : line.substr(0, width - 3) + "...";
}

std::string From(const sim::RemoteTemplate::Fetched& f) {
  using Source = sim::RemoteTemplate::Fetched::Source;
  if (f.source == Source::Condition) return "condition \"" + f.condition + "\"";
  const std::string source = f.source == Source::Service
                                 ? "resolved by the service (" + f.value + "), nothing fetched"
                                 : sim::RemoteTemplate::NameOf(f.source);
  return f.condition.empty() ? source : source + ", by condition \"" + f.condition + "\"";
}

void PrintText(const sim::RemoteTemplate& t, const sim::AppInstance& instance) {
  fmt::print("template{}{}: {} conditions, {} parameters\n",
             t.version().empty() ? "" : " version " + t.version(),
             t.etag().empty() ? "" : ", etag " + t.etag(), t.conditions().size(), t.parameters().size());
  fmt::print("instance {}: {}, country {}, language {}, app version {}\n", instance.randomizationId,
             instance.platform, instance.country, instance.language, instance.version);
  if (!instance.signals.empty()) {
    std::string listed;
    for (const auto& [key, value] : instance.signals)
      listed += (listed.empty() ? "" : ", ") + key + "=" + value;
    fmt::print("signals {}\n", listed);
  }
  const std::vector<bool> holds = t.ConditionsFor(instance);
  if (!holds.empty()) fmt::print("\nconditions, in order (the first true one of a parameter wins):\n");
  std::size_t names = 0;
  for (const auto& c : t.conditions()) names = std::max(names, c.name.size());
  for (std::size_t i = 0; i < holds.size(); ++i) {
    const auto& c = t.conditions()[i];
    fmt::print("  {:<5}  {:<{}}  {}\n", holds[i] ? "true" : "false", c.name, names,
               Shown(c.text.empty() ? sim::Describe(c.expression) : c.text, 80));
  }
  const auto fetched = t.Resolve(instance);
  std::size_t keys = 3, values = 5;
  for (const auto& f : fetched) {
    keys = std::max(keys, f.key.size());
    values = std::max(values, Shown(f.value).size());
  }
  fmt::print("\n  {:<{}}  {:<{}}  {}\n", "key", keys, "value", values, "from");
  for (const auto& f : fetched)
    fmt::print("  {:<{}}  {:<{}}  {}\n", f.key, keys,
               f.source == sim::RemoteTemplate::Fetched::Source::Service ? "" : Shown(f.value), values,
               From(f));
}

void PrintJson(const sim::RemoteTemplate& t, const sim::AppInstance& instance) {
  nlohmann::json out;
  out["template"] = {{"version", t.version()}, {"etag", t.etag()}};
  out["instance"] = {{"id", instance.randomizationId}, {"platform", instance.platform},
                     {"country", instance.country},    {"language", instance.language},
                     {"version", instance.version},    {"signals", instance.signals}};
  out["conditions"] = nlohmann::json::array();
  const std::vector<bool> holds = t.ConditionsFor(instance);
  for (std::size_t i = 0; i < holds.size(); ++i)
    out["conditions"].push_back({{"name", t.conditions()[i].name}, {"true", static_cast<bool>(holds[i])}});
  out["warnings"] = t.warnings();
  out["parameters"] = nlohmann::json::array();
  for (const auto& f : t.Resolve(instance)) {
    nlohmann::json p = {{"key", f.key}, {"source", sim::RemoteTemplate::NameOf(f.source)}};
    if (!f.condition.empty()) p["condition"] = f.condition;
    if (f.source == sim::RemoteTemplate::Fetched::Source::Service)
      p["value_kind"] = f.value;
    else if (!f.value.empty() || f.source == sim::RemoteTemplate::Fetched::Source::Default ||
             f.source == sim::RemoteTemplate::Fetched::Source::Condition)
      p["value"] = f.value;
    out["parameters"].push_back(std::move(p));
  }
  fmt::print("{}\n", out.dump(2));
}

int Evaluate(const EvaluateOptions& o) {
  const sim::RemoteTemplate t = ReadTemplateFile(o.file);
  for (const std::string& w : t.warnings())
    fmt::print(stderr, "howl remote evaluate: warning: {}: {}\n", o.file, w);
  const sim::AppInstance instance = o.instance.Instance(o.id, o.version);
  if (o.json)
    PrintJson(t, instance);
  else
    PrintText(t, instance);
  return 0;
}

}  // namespace

void AddRemoteCommand(CLI::App& app, int& exitCode) {
  auto* remote = app.add_subcommand("remote", "Work with remote configuration templates");
  remote->require_subcommand(1);
  auto o = std::make_shared<EvaluateOptions>();
  auto* evaluate = remote->add_subcommand(
      "evaluate", "Print what one app instance would fetch from a template: each key, its value and why");
  evaluate->add_option("TEMPLATE", o->file, "The template (JSON, as the REST API or the console exports it)")
      ->required();
  evaluate->add_option("--id", o->id, "The instance's randomization id (picks its percent groups)")
      ->required();
  o->instance.AddOptions(*evaluate);
  evaluate->add_option("--version", o->version, "The app's version name")->capture_default_str();
  evaluate->add_flag("--json", o->json, "Print the result as JSON");
  evaluate->callback([o, &exitCode] {
    try {
      exitCode = Evaluate(*o);
    } catch (const Refused& e) {
      fmt::print(stderr, "howl remote evaluate: {}\n", e.what());
      exitCode = 1;
    } catch (const std::exception& e) {
      fmt::print(stderr, "howl remote evaluate: {}\n", e.what());
      exitCode = 2;
    }
  });
}

}  // namespace app
