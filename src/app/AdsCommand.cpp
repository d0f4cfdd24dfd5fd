// howl ads: the decision record of the runs in the data folder, one decision a line, as a local
// mediation debugger: what each ad request became and why.
#include <fmt/core.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/AdTally.h"
#include "app/CommandBody.h"
#include "app/Commands.h"
#include "app/DataFolder.h"
#include "app/DecisionJson.h"
#include "app/RunSelection.h"
#include "sim/DecisionStore.h"

namespace app {

namespace {

using Json = nlohmann::json;
using sim::AdDecision;

const char* const kFormats[] = {"interstitial", "rewarded", "rewarded_interstitial",
                                "app_open",     "banner",   "mrec"};
const char* const kOutcomes[] = {"shown", "refused", "unfilled", "failed"};

struct AdsOptions {
  DataFolder folder;
  std::string run = "last";
  std::optional<int> session;
  std::string format, outcome, reason;
  bool allInstalls = false;
  bool json = false;
  bool summary = false;
};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool Mentions(const AdDecision& d, const std::string& text) {
  const std::string needle = Lower(text);
  auto has = [&](const std::string& hay) { return Lower(hay).find(needle) != std::string::npos; };
  if (has(d.rule) || has(d.compared)) return true;
  return std::any_of(d.tried.begin(), d.tried.end(), [&](const AdDecision::Try& t) { return has(t.why); });
}

// "last", "all" or a run id.
std::optional<std::int64_t> RunOf(const std::string& text, const std::vector<AdDecision>& rows) {
  if (text == "all") return std::nullopt;
  if (text == "last") {
    std::int64_t last = 0;
    for (const auto& d : rows) last = std::max(last, d.run);
    return last;
  }
  std::size_t used = 0;
  long long n = -1;
  try {
    n = std::stoll(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || n < 0)
    throw std::invalid_argument("--run takes last, all or a run id, not \"" + text + "\"");
  return n;
}

// Whether the data folder's runs table holds run `id`: a run that asked for no ad recorded none.
bool RunRecorded(const std::filesystem::path& file, std::int64_t id) {
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, &sqlite3_close);
  return opened == SQLITE_OK && RunSelection::Recorded(db.get(), id);
}

// `--run N` names a run of the data folder (and so its install): a run that is not there is refused.
void CheckRun(const std::vector<AdDecision>& rows, std::int64_t run, const std::filesystem::path& file) {
  if (std::any_of(rows.begin(), rows.end(), [&](const AdDecision& d) { return d.run == run; })) return;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec) || !RunRecorded(file, run))
    throw std::runtime_error(fmt::format("there is no run {} in this data folder", run));
  fmt::print(stderr, "howl ads: run {} asked for no ad\n", run);
}

std::vector<AdDecision> Select(std::vector<AdDecision> rows, const AdsOptions& o,
                               const std::filesystem::path& file) {
  const bool named = o.run != "last" && o.run != "all";
  if (named) CheckRun(rows, *RunOf(o.run, rows), file);
  if (!o.allInstalls && !named && !rows.empty()) {
    std::int64_t latest = 0;
    for (const auto& d : rows) latest = std::max(latest, d.install);
    std::erase_if(rows, [&](const AdDecision& d) { return d.install != latest; });
  }
  const std::optional<std::int64_t> run = RunOf(o.run, rows);
  std::erase_if(rows, [&](const AdDecision& d) {
    return (run && d.run != *run) || (o.session && d.session != *o.session) ||
           (!o.format.empty() && d.format != o.format) ||
           (!o.outcome.empty() && AdDecision::NameOf(d.outcome) != o.outcome) ||
           (!o.reason.empty() && !Mentions(d, o.reason));
  });
  return rows;
}

std::string Tried(const AdDecision& d) {
  std::string out;
  for (const auto& t : d.tried) {
    if (t.result == "shown") continue;
    out += fmt::format("{}{}: {}{}", out.empty() ? "" : "; ", t.network, t.result,
                       t.why.empty() ? "" : " (" + t.why + ")");
  }
  return out;
}

std::string Detail(const AdDecision& d) {
  switch (d.outcome) {
    case AdDecision::Outcome::Refused:
      return d.rule + ": " + d.compared;
    case AdDecision::Outcome::Shown: {
      std::string text =
          fmt::format("{} {} {:.1f} s {}", d.network, Money(d.valueMicros), d.upSeconds(d.closedAt), d.ended);
      if (d.failOver) text += " after " + Tried(d);
      if (d.rewardedFormat())
        text += fmt::format(", reward granted: {}, paid: {}", d.rewardGranted ? "yes" : "no",
                            d.rewardPaid ? "yes" : "no");
      return text;
    }
    default: {
      std::string tried = Tried(d);
      return tried.empty() ? d.compared : tried;
    }
  }
}

Json DecisionJson(const AdDecision& d) {
  Json tried = Json::array();
  for (const auto& t : d.tried)
    tried.push_back({{"network", t.network}, {"result", t.result}, {"why", t.why}});
  return {{"id", d.rowId},
          {"install", d.install},
          {"run", d.run},
          {"session", d.session},
          {"at", d.at},
          {"game_seconds", d.gameSeconds},
          {"format", d.format},
          {"placement", d.placement},
          {"sub_placement", d.subPlacement},
          {"outcome", AdDecision::NameOf(d.outcome)},
          {"rule", d.rule},
          {"compared", d.compared},
          {"tried", tried},
          {"network", d.network},
          {"fail_over", d.failOver},
          {"value_micros", d.valueMicros},
          {"currency", d.currency},
          {"seconds_on_screen", d.upSeconds(d.closedAt)},
          {"ended", d.ended},
          {"reward_granted", d.rewardGranted},
          {"reward_paid", d.rewardPaid}};
}

void List(const std::vector<AdDecision>& rows, bool json) {
  if (json) {
    Json out = Json::array();
    for (const auto& d : rows) out.push_back(DecisionJson(d));
    fmt::print("{}\n", out.dump(2, ' ', false, Json::error_handler_t::replace));
    return;
  }
  for (const auto& d : rows)
    fmt::print("{}  run {} s{}  {:7.1f} s  {:<21} {:<18} {:<8} {}\n",
               d.at.substr(0, std::min<std::size_t>(d.at.size(), 23)), d.run, d.session, d.gameSeconds,
               d.format, d.placement + "/" + d.subPlacement, AdDecision::NameOf(d.outcome), Detail(d));
}

void Summary(const std::vector<AdDecision>& rows, bool json) {
  const AdTally t = AdTally::Of(rows);
  if (json) {
    fmt::print("{}\n", t.Json().dump(2, ' ', false, Json::error_handler_t::replace));
    return;
  }
  fmt::print("{:<22} {:>5} {:>5} {:>7} {:>8} {:>6} {:>9} {:>9}\n", "format", "asked", "shown", "refused",
             "unfilled", "failed", "fell over", "revenue");
  auto row = [](const std::string& name, const AdTally::Format& f) {
    fmt::print("{:<22} {:>5} {:>5} {:>7} {:>8} {:>6} {:>9} {:>9}\n", name, f.asked, f.shown, f.refused,
               f.unfilled, f.failed, f.fellOver, Money(f.revenueMicros));
  };
  for (const std::string& f : t.FormatOrder()) row(f, t.formats.at(f));
  row("all", t.total);
}

int Ads(const AdsOptions& options) {
  const std::filesystem::path folder = options.folder.Resolve();
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    throw std::runtime_error(fmt::format("no data folder at {}", folder.string()));
  const std::filesystem::path file = folder / "prefs.sqlite";
  std::vector<AdDecision> rows;
  if (std::filesystem::exists(file, ec)) rows = sim::DecisionStore::Read(file);
  if (rows.empty() && !options.json && (options.run == "last" || options.run == "all"))
    fmt::print(stderr, "howl ads: no run has recorded ad decisions in {} yet\n", folder.string());
  rows = Select(std::move(rows), options, file);
  if (options.summary)
    Summary(rows, options.json);
  else
    List(rows, options.json);
  return 0;
}

CLI::Validator OneOf(const char* what, const char* const* names, std::size_t n) {
  return CLI::Validator(
      [=](const std::string& text) {
        std::string all;
        for (std::size_t i = 0; i < n; ++i) {
          if (text == names[i]) return std::string();
          all += (i ? ", " : "") + std::string(names[i]);
        }
        return std::string(what) + " is one of " + all + ", not " + text;
      },
      "");
}

}  // namespace

nlohmann::json DecisionsJson(const std::vector<sim::AdDecision>& decisions) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& d : decisions) out.push_back(DecisionJson(d));
  return out;
}

void AddAdsCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<AdsOptions>();
  auto* ads = app.add_subcommand("ads",
                                 "List the ad decisions that runs recorded in the data folder: every ad "
                                 "request, what it became and why");
  options->folder.AddOption(*ads);
  ads->add_option("--run", options->run, "Which runs: last, all or a run id")->capture_default_str();
  ads->add_option("--session", options->session, "Only decisions of this SDK session number");
  ads->add_option("--format", options->format,
                  "Only this format: interstitial, rewarded, rewarded_interstitial, app_open, banner or mrec")
      ->check(OneOf("the format", kFormats, std::size(kFormats)));
  ads->add_option("--outcome", options->outcome, "Only this outcome: shown, refused, unfilled or failed")
      ->check(OneOf("the outcome", kOutcomes, std::size(kOutcomes)));
  ads->add_option("--reason", options->reason,
                  "Only decisions whose rule, compared values or network answers mention TEXT (either case)");
  ads->add_flag("--all", options->allInstalls, "Every install, not only the latest");
  ads->add_flag("--summary", options->summary,
                "Count the decisions by format and outcome instead of listing them");
  ads->add_flag("--json", options->json, "Machine-readable output");
  ads->callback([options, &exitCode] { RunCommandBody("ads", exitCode, [&] { return Ads(*options); }); });
}

}  // namespace app
