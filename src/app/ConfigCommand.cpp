#include <fmt/core.h>
#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CommandBody.h"
#include "app/Commands.h"
#include "quintara/config/AdConfigCheck.h"
#include "quintara/config/AdConfigExplain.h"
#include "quintara/utils/AdConfig.h"

namespace app {

namespace {

using quintara::config::ConfigFinding;
using quintara::config::FormatVerdict;

// A file that cannot be read: exit code 2.
struct Unreadable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The file's text, up to one byte past the largest document the SDK takes (the reader then says
// it is too large).
std::string ReadDocument(const std::string& file) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec))
    throw Unreadable(fmt::format("cannot read {}: it is a folder", file));
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!f) throw Unreadable(fmt::format("cannot read {}: {}", file, std::strerror(errno)));
  std::string text(quintara::kMaxAdConfigBytes + 1, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), f.get()));
  if (std::ferror(f.get())) throw Unreadable(fmt::format("cannot read {}: {}", file, std::strerror(errno)));
  return text;
}

struct ConfigOptions {
  std::string file;
  int session = 1;
  bool json = false;
};

// ---- check

nlohmann::json ToJson(const ConfigFinding& f) {
  nlohmann::json j{{"severity", quintara::config::NameOf(f.severity)},
                   {"kind", quintara::config::NameOf(f.kind)},
                   {"path", f.path},
                   {"line", f.line},
                   {"message", f.message}};
  if (f.column) j["column"] = f.column;
  if (!f.suggestion.empty()) j["suggestion"] = f.suggestion;
  return j;
}

std::string Where(const std::string& file, const ConfigFinding& f) {
  if (!f.line) return file;
  return f.column ? fmt::format("{}:{}:{}", file, f.line, f.column) : fmt::format("{}:{}", file, f.line);
}

int Check(const ConfigOptions& options) {
  auto check = quintara::config::CheckAdConfig(ReadDocument(options.file));
  std::size_t errors = check.Count(ConfigFinding::Severity::Error);
  std::size_t warnings = check.Count(ConfigFinding::Severity::Warning);
  if (options.json) {
    auto findings = nlohmann::json::array();
    for (const auto& f : check.findings) findings.push_back(ToJson(f));
    nlohmann::json out{{"file", options.file},
                       {"accepted", check.accepted},
                       {"errors", errors},
                       {"warnings", warnings},
                       {"findings", findings}};
    fmt::print("{}\n", out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
  } else {
    for (const auto& f : check.findings)
      fmt::print("{}: {}: {}{}\n", Where(options.file, f), quintara::config::NameOf(f.severity),
                 f.path.empty() ? "" : f.path + ": ", f.message);
    fmt::print("{}: {} error{}, {} warning{}{}\n", options.file, errors, errors == 1 ? "" : "s", warnings,
               warnings == 1 ? "" : "s", check.accepted ? "" : "; the SDK would refuse this document");
  }
  return errors ? 1 : 0;
}

// ---- explain

std::string Cell(const FormatVerdict& v) {
  std::string from = v.fromSession ? fmt::format(" from {}", *v.fromSession) : "";
  if (v.mayShow) return (v.network == "MAX, AdMob fall-back" ? std::string("MAX>AdMob") : v.network) + from;
  if (v.reason == "disabled") return "disabled";
  if (v.reason.starts_with("before session")) return "off:" + from;
  return "off: no network";
}

nlohmann::json ToJson(const FormatVerdict& v) {
  return {{"mayShow", v.mayShow},
          {"network", v.network.empty() ? nlohmann::json() : nlohmann::json(v.network)},
          {"fromSession", v.fromSession ? nlohmann::json(*v.fromSession) : nlohmann::json()},
          {"record", v.record},
          {"reason", v.reason},
          {"remark", v.remark}};
}

std::vector<std::pair<std::string, bool>> FlagList(const quintara::DerivedFlags& f) {
  return {{"isMaxEnabled", f.isMaxEnabled},         {"isAdmobEnabled", f.isAdmobEnabled},
          {"areRewardedAdmob", f.areRewardedAdmob}, {"areRewardedMax", f.areRewardedMax},
          {"areInterAdmob", f.areInterAdmob},       {"areInterMax", f.areInterMax},
          {"areBannerAdmob", f.areBannerAdmob},     {"areBannerMax", f.areBannerMax}};
}

std::string OpenAdLine(const FormatVerdict& v) {
  std::string from = v.fromSession ? fmt::format(" from session {}", *v.fromSession) : "";
  if (v.mayShow) return v.network + from + (v.remark.empty() ? "" : "; " + v.remark);
  return "off: " + v.reason;
}

void PrintTable(const quintara::config::AdConfigExplanation& e) {
  const auto& formats = quintara::config::PlacementFormats();
  std::vector<std::vector<std::string>> rows{{"Placement"}};
  for (const auto& f : formats) rows[0].emplace_back(f.name);
  std::map<std::string, std::vector<std::string>> notes;  // "format: reason" -> placements
  for (const auto& p : e.placements) {
    rows.push_back({std::string(p.placement)});
    for (const auto& f : formats) {
      const FormatVerdict& v = p.*f.verdict;
      rows.back().push_back(Cell(v));
      for (const std::string& note : {v.remark, v.reason})
        if (!note.empty() && note != "disabled" && !note.starts_with("before session"))
          notes[fmt::format("{}: {}", f.name, note)].emplace_back(p.placement);
    }
  }
  std::vector<std::size_t> width(rows[0].size(), 0);
  for (const auto& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], row[c].size());
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c)
      line += c + 1 < row.size() ? fmt::format("{:<{}}  ", row[c], width[c]) : row[c];
    fmt::print("{}\n", line);
  }
  fmt::print("(MAX>AdMob: MAX, or AdMob when MAX has no ad; \"from N\": the first session it may show)\n");
  for (const auto& [note, placements] : notes)
    fmt::print("  {} ({})\n", note,
               placements.size() == e.placements.size() ? std::string("every placement")
                                                        : fmt::format("{}", fmt::join(placements, ", ")));
}

int Explain(const ConfigOptions& options) {
  auto result = quintara::config::ExplainAdConfig(ReadDocument(options.file), options.session);
  if (!result.explanation) {
    fmt::print(stderr, "howl config: the SDK refuses {}: {} (see howl config check)\n", options.file,
               result.error);
    return 1;
  }
  const auto& e = *result.explanation;
  if (options.json) {
    nlohmann::json out{{"file", options.file}, {"session", e.session}};
    auto& requested = out["requested"] = nlohmann::json::array();
    for (const auto& r : e.requested) requested.push_back({{"placement", r.placement}, {"by", r.by}});
    auto& placements = out["placements"] = nlohmann::json::array();
    for (const auto& p : e.placements) {
      nlohmann::json j{{"placement", p.placement}};
      for (const auto& f : quintara::config::PlacementFormats()) j[std::string(f.key)] = ToJson(p.*f.verdict);
      placements.push_back(std::move(j));
    }
    out["openAd"] = {{"launch", ToJson(e.openAdLaunch)}, {"resume", ToJson(e.openAdResume)}};
    for (const auto& [name, on] : FlagList(e.flags)) out["flags"][name] = on;
    auto& switches = out["switches"] = nlohmann::json::array();
    for (const auto& s : e.switches)
      switches.push_back(
          {{"path", s.path}, {"value", nlohmann::json::parse(s.value)}, {"default", !s.written}});
    fmt::print("{}\n", out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
    return 0;
  }
  fmt::print("{} at session {}\n\n", options.file, e.session);
  PrintTable(e);
  fmt::print("Placements this game's requests use:\n");
  for (const auto& r : e.requested) fmt::print("  {:<8} {}\n", r.placement, r.by);
  fmt::print("  (no request of this game names the other placements)\n");
  fmt::print("\nApp-open at launch: {}\nApp-open on resume: {}\n\n", OpenAdLine(e.openAdLaunch),
             OpenAdLine(e.openAdResume));
  std::string flags;
  for (const auto& [name, on] : FlagList(e.flags)) flags += fmt::format(" {}={}", name, on);
  fmt::print("Flags:{}\n\nSDK switches:\n", flags);
  std::size_t width = 0;
  for (const auto& s : e.switches) width = std::max(width, s.path.size());
  for (const auto& s : e.switches)
    fmt::print("  {:<{}}  {}{}\n", s.path, width, s.value, s.written ? "" : "  (default)");
  return 0;
}

}  // namespace

void AddConfigCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<ConfigOptions>();
  auto* config = app.add_subcommand("config", "Check and explain an ad configuration document");
  config->require_subcommand(1);

  auto* check = config->add_subcommand(
      "check",
      "Report what the SDK would make of FILE: text that is no JSON, unknown keys, values of the wrong type, "
      "network codes other than 1 and 2, negative sessions or times, absent records and defaults taken. "
      "Exit code 0 without errors, 1 with errors, 2 when FILE cannot be read");
  check->add_option("FILE", options->file, "The document (JSON)")->required();
  check->add_flag("--json", options->json, "Machine-readable findings");
  check->callback(
      [options, &exitCode] { RunCommandBody("config", exitCode, [&] { return Check(*options); }); });

  auto* explain = config->add_subcommand(
      "explain",
      "Tell for each placement and format whether it may show at a session, on which network and from which "
      "session, with the networks and formats in use and the SDK switches");
  explain->add_option("FILE", options->file, "The document (JSON)")->required();
  explain->add_option("--session", options->session, "Session number (the first run of the app is 1)")
      ->check(CLI::Range(1, std::numeric_limits<int>::max()))
      ->capture_default_str();
  explain->add_flag("--json", options->json, "Machine-readable output");
  explain->callback(
      [options, &exitCode] { RunCommandBody("config", exitCode, [&] { return Explain(*options); }); });
}

}  // namespace app
