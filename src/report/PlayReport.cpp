#include "report/PlayReport.h"

#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <vector>

#include "fleet/output/FleetOutput.h"
#include "report/BuildCommit.h"
#include "report/Charts.h"
#include "report/ReportPage.h"
#include "report/RunText.h"

namespace report {

namespace {

using In = nlohmann::json;
using Json = nlohmann::ordered_json;
using Cell = Table::Cell;

const In& Get(const In& doc, const char* key) {
  static const In kNull;
  return doc.is_object() && doc.contains(key) ? doc.at(key) : kNull;
}
std::string Str(const In& v, const std::string& absent = "") {
  return v.is_string() ? v.get<std::string>() : absent;
}
double Num(const In& v, double absent = 0) {
  return v.is_number() ? v.get<double>() : absent;
}
std::string Whole(const In& v) {
  return v.is_number() ? fmt::format("{:.0f}", v.get<double>()) : "n/a";
}
std::string Money(const In& v) {
  return v.is_number() ? fmt::format("${:.4f}", v.get<double>()) : "n/a";
}
const In& Items(const In& v) {
  static const In kEmpty = In::array();
  return v.is_array() ? v : kEmpty;
}

// The outcomes of a decision in the order of the tables, each with its colour.
constexpr std::pair<const char*, int> kOutcomes[] = {
    {"shown", 2}, {"refused", 3}, {"unfilled", 1}, {"failed", 4}, {"pending", 7}};

// Why a decision came to what it did: a refusal's rule and values, or the networks tried.
std::string Why(const In& d) {
  std::string why = Str(Get(d, "rule"));
  if (!Str(Get(d, "compared")).empty()) why += (why.empty() ? "" : ": ") + Str(Get(d, "compared"));
  if (why.empty())
    for (const In& t : Items(Get(d, "tried")))
      if (Str(Get(t, "result")) != "shown")
        why +=
            fmt::format("{}{} {}{}", why.empty() ? "" : "; ", Str(Get(t, "network")), Str(Get(t, "result")),
                        Str(Get(t, "why")).empty() ? "" : " (" + Str(Get(t, "why")) + ")");
  return why;
}

class PlayPage {
 public:
  PlayPage(const In& play, const In& decisions, const In& timeline, const RunFacts& facts)
      : play_(play), decisions_(Items(decisions)), timeline_(Items(timeline)), facts_(facts) {
    end_ = Num(Get(Get(play, "time"), "game_seconds"));
    for (const In& s : timeline_) end_ = std::max(end_, Num(Get(s, "end")));
    for (const In& d : decisions_) end_ = std::max(end_, Num(Get(d, "game_seconds")));
    page_ = ReportPage(Title());
  }

  std::string Html() {
    Outcome();
    Header();
    page_.AddSection("Along game time",
                     "Game seconds from the launch: the chapters, every ad request and what "
                     "it became, and the ad revenue as it came in.");
    Chapters();
    if (decisions_.empty()) {
      page_.AddSection("Ad decisions", "This run's summary carries no decision record.");
    } else {
      Decisions();
      Revenue();
    }
    Summary();
    return page_.Html();
  }

 private:
  [[nodiscard]] Json TimeAxis(Json config) const {
    config["options"]["scales"]["x"]["type"] = "linear";
    config["options"]["scales"]["x"]["min"] = 0;
    config["options"]["scales"]["x"]["max"] = std::ceil(end_);
    return config;
  }

  // "Howl play: chapters 1-3, seed 5".
  [[nodiscard]] std::string Title() const {
    const In& plays = Items(Get(play_, "chapters"));
    std::string title = "Howl play: ";
    if (!plays.empty()) {
      const std::string first = Whole(Get(plays.front(), "chapter")),
                        last = Whole(Get(plays.back(), "chapter"));
      title += first == last ? "chapter " + first : "chapters " + first + "-" + last;
    } else {
      title += "a run";
    }
    const In& seed = Get(Get(play_, "setup"), "seed");
    return seed.is_number() ? title + ", seed " + Whole(seed) : title;
  }

  void Header() {
    const In& setup = Get(play_, "setup");
    std::vector<std::pair<std::string, std::string>> facts = {
        {"command", facts_.command},
        {"seed", Whole(Get(setup, "seed"))},
        {"ad configuration", Str(Get(setup, "ads_config"), "shipped")},
        {"remote values", Str(Get(setup, "remote"), "none")},
        {"simulation profile", Str(Get(setup, "sim_profile"), "defaults")},
        {"commit", facts_.commit},
        {"game time", fmt::format("{:.1f} s", Num(Get(Get(play_, "time"), "game_seconds")))},
    };
    if (Get(play_, "succeeded").is_boolean())
      facts.emplace_back("result", Get(play_, "succeeded").get<bool>()
                                       ? "every chapter asked for was won"
                                       : "not every chapter asked for was won");
    page_.AddRun(facts_.command, std::move(facts));
  }

  // The first screen: how the run came out.
  void Outcome() {
    std::vector<Tile> tiles;
    const In& plays = Items(Get(play_, "chapters"));
    int won = 0;
    std::string lost;
    for (const In& c : plays) {
      if (Get(c, "won") == true)
        ++won;
      else
        lost += (lost.empty() ? "" : ", ") + Whole(Get(c, "chapter"));
    }
    tiles.push_back(
        {"chapters won", fmt::format("{} of {}", won, plays.size()),
         lost.empty() ? (plays.empty() ? "no chapter played" : "none lost") : "lost: chapter " + lost});
    const In& formats = Get(Get(play_, "ads"), "formats");
    double revenue = 0, paid = 0;
    std::map<std::string, double> refusals;
    std::vector<Tile> ads;
    if (formats.is_object())
      for (const auto& [name, f] : formats.items()) {
        revenue += Num(Get(f, "revenue_usd"));
        paid += Num(Get(f, "rewards_paid"));
        if (const In& by = Get(f, "refused_by"); by.is_object())
          for (const auto& [rule, n] : by.items()) refusals[rule] += Num(n);
        if (Num(Get(f, "asked")) > 0)
          ads.push_back({name + " shown / asked", Whole(Get(f, "shown")) + " / " + Whole(Get(f, "asked")),
                         fmt::format("refused {}, not filled {}, failed {}", Whole(Get(f, "refused")),
                                     Whole(Get(f, "unfilled")), Whole(Get(f, "failed")))});
      }
    const In& ltv = Get(play_, "user_level_ltv");
    tiles.push_back({"revenue", formats.is_object() ? Money(In(revenue)) : "n/a",
                     ltv.is_object() ? "userLevelLTV " + Money(Get(ltv, "start_usd")) + " to " +
                                           Money(Get(ltv, "end_usd"))
                                     : "ad revenue the networks reported"});
    const In& toGame = Get(play_, "rewards_paid_to_game");
    tiles.push_back({"rewards paid", toGame.is_number() ? Whole(toGame) : Whole(In(paid)),
                     "rewarded ads whose reward reached the game"});
    std::vector<std::pair<std::string, double>> top(refusals.begin(), refusals.end());
    std::stable_sort(top.begin(), top.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string rest;
    for (std::size_t i = 1; i < top.size() && i < 4; ++i)
      rest += fmt::format("{}{} ({:.0f})", i > 1 ? ", " : "", top[i].first, top[i].second);
    tiles.push_back({"refused most by",
                     top.empty() ? "none" : fmt::format("{} ({:.0f})", top[0].first, top[0].second),
                     rest.empty() ? (top.empty() ? "no ad was refused" : "no other rule") : "then " + rest});
    tiles.insert(tiles.end(), ads.begin(), ads.end());
    page_.AddTiles("outcome", tiles);
  }

  void Chapters() {
    Json labels = Json::array(), datasets = Json::array();
    std::map<std::string, Json> byOutcome;
    const std::pair<const char*, int> outcomes[] = {{"won", 2}, {"lost", 3}, {"unfinished", 7}};
    Table table{{"chapter", "from (s)", "to (s)", "length (s)", "outcome", "coins paid"}, {}};
    const In& plays = Items(Get(play_, "chapters"));
    for (std::size_t i = 0; i < timeline_.size(); ++i) {
      const In& s = timeline_[i];
      // The summary's play of the same chapter, in the same order, knows how it ended and how long it took.
      const In& play = i < plays.size() && Get(plays[i], "chapter") == Get(s, "chapter") ? plays[i] : In();
      const double start = Num(Get(s, "start"));
      const double end = play.is_object() ? start + Num(Get(play, "game_seconds")) : Num(Get(s, "end"));
      std::string outcome = Str(Get(s, "outcome"), "unfinished");
      if (play.is_object()) outcome = Get(play, "won") == true ? "won" : "lost";
      labels.push_back(fmt::format("chapter {}", Whole(Get(s, "chapter"))));
      for (const auto& [name, colour] : outcomes)
        byOutcome[name].push_back(outcome == name ? Json::array({start, end}) : Json(nullptr));
      table.AddRow({{labels.back().get<std::string>()},
                    {fmt::format("{:.1f}", start)},
                    {fmt::format("{:.1f}", end)},
                    {fmt::format("{:.1f}", end - start)},
                    {outcome + (Get(play, "loss_asked") == true ? " (as asked)" : "")},
                    {Whole(Get(play, "coins_paid"))}});
    }
    for (const auto& [name, colour] : outcomes) {
      const Json& data = byOutcome[name];
      if (std::any_of(data.begin(), data.end(), [](const Json& v) { return !v.is_null(); }))
        datasets.push_back(charts::Bar(name, data, colour, 0.7));
      // One row per chapter play: the outcomes' series share the row instead of splitting it.
      for (Json& d : datasets) d["grouped"] = false;
    }
    Json config = TimeAxis(charts::Chart("bar", labels, datasets, "game seconds", ""));
    config["options"]["indexAxis"] = "y";
    config["options"]["scales"]["y"].erase("beginAtZero");
    page_.AddChart("Chapters and their outcomes", config, table);
  }

  void Decisions() {
    std::vector<std::string> formats;
    std::map<std::string, Json> byOutcome;
    Table table{{"game s", "format", "placement", "outcome", "why", "network", "value"}, {}};
    for (const In& d : decisions_) {
      const std::string format = Str(Get(d, "format"), "?");
      if (std::find(formats.begin(), formats.end(), format) == formats.end()) formats.push_back(format);
      const std::string outcome = Str(Get(d, "outcome"), "pending");
      byOutcome[outcome].push_back({{"x", Num(Get(d, "game_seconds"))}, {"y", format}});
      const std::string placement =
          Str(Get(d, "placement")) +
          (Str(Get(d, "sub_placement")).empty() ? "" : " / " + Str(Get(d, "sub_placement")));
      const In& value = Get(d, "value_micros");
      table.AddRow(
          {{fmt::format("{:.1f}", Num(Get(d, "game_seconds")))},
           {format},
           {placement},
           {outcome + (Str(Get(d, "ended")).empty() ? "" : ", " + Str(Get(d, "ended")))},
           {Why(d)},
           {Str(Get(d, "network")) + (Get(d, "fail_over") == true ? " (fell over)" : "")},
           {outcome == "shown" && value.is_number() ? fmt::format("${:.6f}", value.get<double>() / 1e6)
                                                    : ""}});
    }
    Json datasets = Json::array();
    for (const auto& [name, colour] : kOutcomes) {
      if (!byOutcome.contains(name)) continue;
      Json d = charts::Line(name, byOutcome[name], colour);
      d["showLine"] = false;
      d["pointRadius"] = 5;
      d["pointStyle"] = std::string(name) == "shown" ? "circle" : "crossRot";
      d["borderWidth"] = 2;
      datasets.push_back(std::move(d));
    }
    Json config = TimeAxis(charts::Chart("scatter", Json::array(), datasets, "game seconds", "format"));
    config["options"]["scales"]["y"] = {{"type", "category"}, {"labels", formats}, {"offset", true}};
    config["options"]["interaction"] = {{"mode", "nearest"}, {"intersect", true}};
    page_.AddChart("Ad decisions", config, table,
                   "Every ad request the SDK saw: shown (circles), refused by a rule, not filled or failed "
                   "(crosses).");
  }

  void Revenue() {
    Json points = Json::array({{{"x", 0}, {"y", 0}}});
    double total = 0;
    Table table{{"game s", "format", "network", "value", "total"}, {}};
    for (const In& d : decisions_) {
      if (Str(Get(d, "outcome")) != "shown" || !Get(d, "value_micros").is_number()) continue;
      total += Num(Get(d, "value_micros")) / 1e6;
      points.push_back({{"x", Num(Get(d, "game_seconds"))}, {"y", total}});
      table.AddRow({{fmt::format("{:.1f}", Num(Get(d, "game_seconds")))},
                    {Str(Get(d, "format"))},
                    {Str(Get(d, "network"))},
                    {fmt::format("${:.6f}", Num(Get(d, "value_micros")) / 1e6)},
                    {fmt::format("${:.6f}", total)}});
    }
    points.push_back({{"x", end_}, {"y", total}});
    Json line = charts::Line("revenue so far", points, 0);
    line["stepped"] = true;
    line["pointRadius"] = 0;
    Json config =
        TimeAxis(charts::Chart("line", Json::array(), Json::array({line}), "game seconds", "revenue"));
    charts::SetAxisFormat(config, "y", "money");
    page_.AddChart("Revenue accumulating", config, table,
                   "Each shown ad's value as its network reported it.");
  }

  void Summary() {
    page_.AddSection("Summary");
    const In& coins = Get(play_, "coins");
    std::vector<std::pair<std::string, std::string>> facts = {
        {"coins earned", Whole(Get(coins, "earned"))},
        {"coins spent", Whole(Get(coins, "spent"))},
        {"balance", Whole(Get(coins, "balance")) + " (was " + Whole(Get(coins, "balance_before")) + ")"},
    };
    for (const In& p : Items(Get(play_, "purchases"))) facts.emplace_back("look bought", Str(p));
    if (const In& ow = Get(play_, "open_world"); ow.is_object())
      facts.emplace_back("open world", fmt::format("{:.1f} s, {} coins picked up", Num(Get(ow, "seconds")),
                                                   Whole(Get(ow, "coins"))));
    if (const In& ltv = Get(play_, "user_level_ltv"); ltv.is_object())
      facts.emplace_back("userLevelLTV", Money(Get(ltv, "start_usd")) + " at the start, " +
                                             Money(Get(ltv, "end_usd")) + " at the end");
    for (const In& t : Items(Get(play_, "ltv_thresholds"))) facts.emplace_back("LTV threshold sent", Str(t));
    for (const In& c : Items(Get(play_, "conditions"))) facts.emplace_back("condition", Str(c));
    if (!Str(Get(play_, "device_quality")).empty())
      facts.emplace_back("device quality", Str(Get(play_, "device_quality")));
    for (const In& n : Items(Get(play_, "notes"))) facts.emplace_back("note", Str(n));
    page_.AddFacts(std::move(facts));
    AdsTables();
  }

  void AdsTables() {
    const In& ads = Get(play_, "ads");
    const In& formats = Get(ads, "formats");
    if (formats.is_object()) {
      Table table{{"format", "asked", "shown", "refused", "not filled", "failed", "fell over", "revenue",
                   "eCPM", "refused most by"},
                  {}};
      for (const auto& [name, f] : formats.items()) {
        std::vector<std::pair<std::string, int>> reasons;
        if (const In& by = Get(f, "refused_by"); by.is_object())
          for (const auto& [rule, n] : by.items()) reasons.emplace_back(rule, static_cast<int>(Num(n)));
        std::sort(reasons.begin(), reasons.end(),
                  [](const auto& a, const auto& b) { return a.second > b.second; });
        std::string most;
        for (std::size_t i = 0; i < reasons.size() && i < 2; ++i)
          most += fmt::format("{}{} ({})", i ? ", " : "", reasons[i].first, reasons[i].second);
        table.AddRow({{name},
                      {Whole(Get(f, "asked"))},
                      {Whole(Get(f, "shown"))},
                      {Whole(Get(f, "refused"))},
                      {Whole(Get(f, "unfilled"))},
                      {Whole(Get(f, "failed"))},
                      {Whole(Get(f, "fell_over"))},
                      {Money(Get(f, "revenue_usd"))},
                      {Money(Get(f, "ecpm_usd"))},
                      {most}});
      }
      page_.AddTable("Ads by format", table, "From the decision record: what the networks showed.");
    }
    const In& networks = Get(ads, "networks");
    if (networks.is_object()) {
      Table table{{"network", "shown", "revenue", "eCPM"}, {}};
      for (const auto& [name, n] : networks.items())
        table.AddRow(
            {{name}, {Whole(Get(n, "shown"))}, {Money(Get(n, "revenue_usd"))}, {Money(Get(n, "ecpm_usd"))}});
      page_.AddTable("Ads by network", table);
    }
  }

  const In& play_;
  const In& decisions_;
  const In& timeline_;
  const RunFacts& facts_;
  double end_ = 0;
  ReportPage page_{""};
};

}  // namespace

std::string PlayReportHtml(const nlohmann::json& play, const nlohmann::json& decisions,
                           const nlohmann::json& timeline, const RunFacts& facts) {
  return PlayPage(play, decisions, timeline, facts).Html();
}

void WritePlayReport(const std::filesystem::path& path, const nlohmann::json& play,
                     const nlohmann::json& decisions, const nlohmann::json& timeline,
                     const std::string& commandLine) {
  fleet::WriteWhole(path, PlayReportHtml(play, decisions, timeline,
                                         {RelativeCommand(commandLine), std::string(BuildCommit())}));
}

}  // namespace report
