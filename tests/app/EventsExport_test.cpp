#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/HowlProcess.h"
#include "engine/Runner.h"
#include "sim/EventStore.h"

namespace {

using testing::HasSubstr;
using Json = nlohmann::json;

// Ads on both networks with short pacing, analytics logging on (also for banners and requests) and
// sampling off, so every paid impression of these formats reaches the analytics service.
constexpr const char* kAdsConfig = R"({
  "Default": {"Name": "Default", "Inter": {"Enabled": true, "Network": 2, "StartFromSession": 1},
              "RV": {"Enabled": true, "Network": 1}, "Config": {"ShowAdmobOnMaxFailOver": true}},
  "BannerAds": {"Name": "BannerAds", "SimpleBanner": {"Enabled": true, "Network": 1, "StartFromSession": 1},
                "MedRect": {"Enabled": true, "Network": 1, "StartFromSession": 1}},
  "OpenAds": {"Name": "OpenAds", "OpenAd": {"Enabled": true, "Network": 2, "ShowOnLaunch": true,
              "ShowOnResume": true, "PreLoadOpenAd": true, "LaunchOpenAdSessionNumber": 1,
              "ResumeOpenAdSessionNumber": 1}},
  "RVInters": {"Name": "RVInters", "RVInter": {"Enabled": true, "Network": 2, "StartFromSession": 1}},
  "Configs": {"Name": "Configs", "Config": {"SDK_adTimerInter": 5, "SDKEnableFirebaseLogs": true,
              "LogBannerAdData": true, "LogAdRequests": true, "SamplingEnabled": false,
              "samplingRate": 0, "DisableSDKOnLowMemory": false}}
})";

// An export loaded as an analyst loads one: each line a row of a one-column table, read with
// SQLite's JSON functions.
class ExportTable {
 public:
  ExportTable() {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    db_.reset(db);
    Exec("CREATE TABLE events_export (row TEXT NOT NULL)");
  }

  // Every line of `file`; the number of lines.
  int Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
      Rows("INSERT INTO events_export VALUES (?1)", {line});
      ++lines;
    }
    return lines;
  }

  // The rows of `sql`, each column as text ("" for NULL).
  std::vector<std::vector<std::string>> Rows(const std::string& sql,
                                             const std::vector<std::string>& bound = {}) {
    sqlite3_stmt* raw = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db_.get());
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> s(raw, &sqlite3_finalize);
    for (std::size_t i = 0; i < bound.size(); ++i)
      sqlite3_bind_text(raw, static_cast<int>(i + 1), bound[i].c_str(), -1, SQLITE_TRANSIENT);
    std::vector<std::vector<std::string>> out;
    while (sqlite3_step(raw) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < sqlite3_column_count(raw); ++c) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, c));
        row.emplace_back(text ? text : "");
      }
      out.push_back(std::move(row));
    }
    return out;
  }

 private:
  void Exec(const char* sql) {
    ASSERT_EQ(sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr), SQLITE_OK);
  }

  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db_{nullptr, &sqlite3_close};
};

// The analyst's first query: events per day by name.
constexpr const char* kEventsPerDay =
    "SELECT json_extract(row, '$.event_date') AS day, json_extract(row, '$.event_name') AS name, count(*) "
    "FROM events_export GROUP BY day, name ORDER BY day, name";

// The analyst's second query: the revenue the SDK's paid-impression events carry, by format and
// network, from the event parameters.
constexpr const char* kRevenueByFormatAndNetwork =
    "WITH paid AS (SELECT "
    "  (SELECT json_extract(p.value, '$.value.string_value') FROM json_each(row, '$.event_params') p "
    "   WHERE json_extract(p.value, '$.key') = 'AdFormat') AS format, "
    "  (SELECT json_extract(p.value, '$.value.string_value') FROM json_each(row, '$.event_params') p "
    "   WHERE json_extract(p.value, '$.key') = 'AdPlatform') AS network, "
    "  (SELECT json_extract(p.value, '$.value.double_value') FROM json_each(row, '$.event_params') p "
    "   WHERE json_extract(p.value, '$.key') = 'value') AS revenue "
    "  FROM events_export WHERE json_extract(row, '$.event_name') = 'AdPaid') "
    "SELECT format, network, count(*), sum(revenue) FROM paid GROUP BY format, network ORDER BY format, "
    "network";

// The SDK's names of formats and networks in its events, as the decision record names them.
std::pair<std::string, std::string> RecordNames(const std::string& format, const std::string& network) {
  static const std::map<std::string, std::string> formats = {
      {"Interestitial", "interstitial"},
      {"RewardedVideo", "rewarded"},
      {"RewardedInterestitial", "rewarded_interstitial"},
      {"OpenAd", "app_open"},
      {"Banner", "banner"},
      {"MedRect", "mrec"}};
  const auto f = formats.find(format);
  return {f == formats.end() ? format : f->second, network == "Max"     ? "MAX"
                                                   : network == "Admob" ? "AdMob"
                                                                        : network};
}

class EventsExport : public testing_support::HowlProcessTest {
 protected:
  std::string Folder() const { return " --data-dir '" + dir_.string() + "'"; }

  // Two runs of one install a day apart: run 1 on 2026-01-01, run 2 on 2026-01-02.
  void PlayTwoDays() {
    const auto config = Write("AdsConfig.json", kAdsConfig);
    const std::string common = " --open-world 0 --ads-config '" + config.string() + "'" + Folder();
    auto first = Howl("play --fresh --chapters 1-3" + common);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    auto second = Howl("play --chapters 4-4 --after 26h" + common);
    ASSERT_EQ(second.exitCode, 0) << second.err;
  }

  Json HowlJson(const std::string& args) {
    auto r = Howl(args + Folder());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return Json::parse(r.out, nullptr, false);
  }
};

// The counts of events per day by name agree with `howl events --summary` of the run on that day,
// and the revenue summed from the paid-impression events' parameters with the decision record's,
// impression by impression, for each format and network the SDK reported.
TEST_F(EventsExport, AnAnalystsQueriesAgreeWithTheEventSummaryAndTheDecisionRecord) {
  PlayTwoDays();
  const auto file = dir_ / "events.ndjson";
  auto r = Howl("events --export '" + file.string() + "'" + Folder());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("analytics events to " + file.string()));
  ExportTable table;
  const int lines = table.Load(file);
  ASSERT_GT(lines, 0);
  EXPECT_EQ(table.Rows("SELECT count(*) FROM events_export WHERE json_valid(row)")[0][0],
            std::to_string(lines));

  std::map<std::pair<std::string, std::string>, std::string> perDay;
  for (const auto& row : table.Rows(kEventsPerDay)) perDay[{row[0], row[1]}] = row[2];
  std::map<std::pair<std::string, std::string>, std::string> expected;
  for (const auto& [run, day] : {std::pair{"1", "20260101"}, std::pair{"2", "20260102"}})
    for (const auto& name : HowlJson(std::string("events --summary --json --run ") + run)) {
      const auto services = name["services"].get<std::set<std::string>>();
      if (!services.contains("firebase")) continue;
      ASSERT_EQ(services.size(), 1u) << name.dump() << ": a name sent to two services cannot be compared";
      expected[{day, name["name"]}] = std::to_string(name["count"].get<int>());
    }
  EXPECT_EQ(perDay, expected);

  const Json record = HowlJson("ads --run all --summary --json")["networks"];
  std::map<std::pair<std::string, std::string>, std::pair<int, double>> paid, shown;
  for (const auto& row : table.Rows(kRevenueByFormatAndNetwork))
    paid[RecordNames(row[0], row[1])] = {std::stoi(row[2]), std::stod(row[3])};
  for (const auto& [network, figures] : record.items())
    for (const auto& [format, f] : figures["formats"].items())
      shown[{format, network}] = {f["shown"].get<int>(), f["revenue_usd"].get<double>()};
  ASSERT_EQ(paid.size(), shown.size());
  for (const auto& [key, figures] : shown) {
    SCOPED_TRACE(key.first + " on " + key.second);
    ASSERT_TRUE(paid.contains(key));
    EXPECT_EQ(paid[key].first, figures.first);
    // The record keeps whole micro-dollars; AdMob's values reach analytics in single precision.
    EXPECT_NEAR(paid[key].second, figures.second, 1e-6 * figures.first);
  }
  std::set<std::string> networks, formats;
  for (const auto& [key, figures] : shown) formats.insert(key.first), networks.insert(key.second);
  EXPECT_EQ(networks, (std::set<std::string>{"AdMob", "MAX"})) << "the run should show ads of both networks";
  EXPECT_GE(formats.size(), 3u) << "the run should show several formats";
}

// The export takes the events the selection shows, and each row carries the install, its SDK
// session as the bundle, and the event's time as a date and as microseconds.
TEST_F(EventsExport, TakesTheSelectedRunAndStampsEveryRowWithItsInstallAndSession) {
  PlayTwoDays();
  const auto file = dir_ / "run2.ndjson";
  auto r = Howl("events --run 2 --export '" + file.string() + "'" + Folder());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("events of ByteBrew and attribution left out"));
  ExportTable table;
  ASSERT_GT(table.Load(file), 0);
  const auto rows = table.Rows(
      "SELECT DISTINCT json_extract(row, '$.event_date'), json_extract(row, '$.user_pseudo_id'), "
      "json_extract(row, '$.event_bundle_sequence_id'), json_extract(row, '$.platform'), "
      "json_extract(row, '$.device.operating_system'), json_extract(row, '$.device.language'), "
      "json_extract(row, '$.geo.country'), json_extract(row, '$.app_info.id'), "
      "json_type(row, '$.event_timestamp'), "
      "strftime('%Y%m%d', json_extract(row, '$.event_timestamp') / 1000000, 'unixepoch') "
      "FROM events_export");
  // The install's user_pseudo_id is the app instance id drawn from the randomization id `howl play`
  // keeps with the install and prints in its header: 32 hex digits, never that id itself.
  const auto play = Howl("play --chapters 1-1 --open-world 0" + Folder());
  const auto at = play.out.find("  install ");
  ASSERT_NE(at, std::string::npos) << play.out;
  const std::string id = play.out.substr(at + 10, play.out.find(' ', at + 10) - at - 10);
  ASSERT_EQ(rows.size(), 1u);
  const std::string pseudoId = rows[0][1];
  EXPECT_THAT(pseudoId, testing::MatchesRegex("[0-9a-f]{32}"));
  EXPECT_NE(pseudoId, id);
  EXPECT_EQ(rows,
            (std::vector<std::vector<std::string>>{{"20260102", pseudoId, "2", "ANDROID", "ANDROID", "en-us",
                                                    "US", "com.howlgames.howl", "integer", "20260102"}}));
  // Every parameter has its key and all four value keys, exactly one of them set.
  EXPECT_EQ(
      table.Rows("SELECT count(*) FROM events_export, json_each(row, '$.event_params') p "
                 "WHERE json_type(p.value, '$.key') != 'text' OR "
                 "(SELECT count(*) FROM json_each(p.value, '$.value')) != 4 OR "
                 "(SELECT count(*) FROM json_each(p.value, '$.value') v WHERE v.type != 'null') != 1")[0][0],
      "0");
  EXPECT_EQ(
      table.Rows("SELECT json_extract(p.value, '$.value.int_value') FROM events_export, "
                 "json_each(row, '$.event_params') p WHERE json_extract(row, '$.event_name') = 'AdPaid' "
                 "AND json_extract(p.value, '$.key') = 'LevelNo' LIMIT 1"),
      (std::vector<std::vector<std::string>>{{"-1"}}));

  // A file that cannot be written (in a folder that is a file) is one line and exit 2; the options
  // that would print instead refuse.
  auto unwritable = Howl("events --export '" + (file / "x.ndjson").string() + "'" + Folder());
  EXPECT_EQ(unwritable.exitCode, 2);
  EXPECT_THAT(unwritable.err,
              HasSubstr("howl events: --export: cannot write " + (file / "x.ndjson").string()));
  EXPECT_NE(Howl("events --summary --export '" + file.string() + "'" + Folder()).exitCode, 0);
}

// Rows are outside input: a value that was not finite, a name that is no UTF-8 and parameters that
// are no JSON still give a row of valid JSON each, the unreadable parameters left out and counted.
TEST_F(EventsExport, RowsWhoseContentIsDamagedStillExportAsValidJson) {
  {
    engine::Runner runner;
    runner.engine().prefs().Open(dir_);
    sim::EventStore store(runner.engine());
    const auto at = std::chrono::sys_days(std::chrono::year(2026) / 1 / 1) + std::chrono::hours(9);
    store.Record(
        {"firebase", "event", "AdPaid", {{"value", std::nan("")}, {"LevelNo", std::int64_t{-1}}}, at});
    store.Record({"firebase", "event", "Bad\xff\xfeName", {}, at});
    store.Record({"firebase", "event", "Garbled", {{"x", std::string("y")}}, at});
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir_ / "prefs.sqlite").c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "UPDATE events SET params = 'not json [' WHERE name = 'Garbled'", nullptr, nullptr,
               nullptr);
  sqlite3_close(db);

  const auto file = dir_ / "damaged.ndjson";
  auto r = Howl("events --all --export '" + file.string() + "'" + Folder());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr("1 events exported without the parameters that could not be read"));
  ExportTable table;
  ASSERT_EQ(table.Load(file), 3);
  EXPECT_EQ(table.Rows("SELECT count(*) FROM events_export WHERE json_valid(row)")[0][0], "3");
  EXPECT_EQ(table.Rows("SELECT json_type(row, '$.event_params[0].value.double_value'), "
                       "json_extract(row, '$.event_params[1].value.int_value') FROM events_export "
                       "WHERE json_extract(row, '$.event_name') = 'AdPaid'"),
            (std::vector<std::vector<std::string>>{{"null", "-1"}}));
  EXPECT_EQ(table.Rows("SELECT json_array_length(row, '$.event_params') FROM events_export "
                       "WHERE json_extract(row, '$.event_name') = 'Garbled'"),
            (std::vector<std::vector<std::string>>{{"0"}}));
}

// A fleet writes one file per player, each with its own id and its tier's country; the revenue of
// all players' paid-impression events, by day, is the fleet's revenue of that calendar day.
TEST_F(EventsExport, AFleetOnTwoWorkerThreadsWritesEachPlayersEventsAndTheirRevenueIsTheFleets) {
  const auto config = Write("AdsConfig.json", kAdsConfig);
  const auto population =
      Write("population.json", R"({"tiers": [{"name": "de", "share": 0.5}, {"name": "tier3", "share": 0.5}],)"
                               R"( "connection": {"offline_share": 0, "drops_per_hour": 0}})");
  const auto dir = dir_ / "export";
  const auto json = dir_ / "fleet.json";
  auto r = Howl("fleet --players 4 --days 2 --workers 2 --quiet --ads-config '" + config.string() +
                "' --population '" + population.string() + "' --export-events '" + dir.string() +
                "' --json '" + json.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;

  ExportTable all;
  std::set<std::string> ids;
  int sessions = 0;
  for (int player = 0; player < 4; ++player) {
    SCOPED_TRACE("player " + std::to_string(player));
    ExportTable one;
    const auto file = dir / ("player-" + std::to_string(player) + ".ndjson");
    ASSERT_GT(one.Load(file), 0);
    all.Load(file);
    const auto who = one.Rows(
        "SELECT DISTINCT json_extract(row, '$.user_pseudo_id'), json_extract(row, '$.geo.country') FROM "
        "events_export");
    ASSERT_EQ(who.size(), 1u);
    ids.insert(who[0][0]);
    EXPECT_THAT(who[0][1], testing::AnyOf("DE", "IN"));
    // Every session sends events at launch: the bundles are its sessions 1, 2, ... in the player's life.
    const auto bundles = one.Rows(
        "SELECT min(b), max(b), count(DISTINCT b) FROM (SELECT json_extract(row, "
        "'$.event_bundle_sequence_id') "
        "AS b FROM events_export)")[0];
    EXPECT_EQ(bundles[0], "1");
    EXPECT_EQ(bundles[1], bundles[2]);
    sessions += std::stoi(bundles[2]);
  }
  EXPECT_EQ(ids.size(), 4u) << "each player has an id of its own";
  EXPECT_FALSE(std::filesystem::exists(dir / "player-4.ndjson"));

  std::ifstream in(json);
  std::stringstream text;
  text << in.rdbuf();
  const Json figures = Json::parse(text.str());
  std::map<std::string, double> fleetRevenue;
  int fleetSessions = 0;
  for (const auto& day : figures["calendar_days"]) {
    fleetSessions += day["sessions"].get<int>();
    std::string date = day["date"];
    std::erase(date, '-');
    if (day["revenue"].get<double>() > 0) fleetRevenue[date] = day["revenue"];
  }
  std::map<std::string, double> exported;
  int impressions = 0;
  for (const auto& row : all.Rows(
           "SELECT json_extract(row, '$.event_date'), sum(json_extract(p.value, '$.value.double_value')), "
           "count(*) "
           "FROM events_export, json_each(row, '$.event_params') p WHERE json_extract(row, '$.event_name') = "
           "'AdPaid' AND json_extract(p.value, '$.key') = 'value' GROUP BY 1")) {
    exported[row[0]] = std::stod(row[1]);
    impressions += std::stoi(row[2]);
  }
  // The fleet dates each impression's revenue by its payment, as the export dates its event; what a
  // session over the run's last midnight was paid after it lies beyond the fleet's days.
  std::string last = figures["calendar_days"].back()["date"];
  std::erase(last, '-');
  double exportedTotal = 0;
  for (const auto& [date, revenue] : exported) {
    if (date > last) continue;
    EXPECT_NEAR(revenue, fleetRevenue[date], 1e-6 * impressions) << date;
    exportedTotal += revenue;
  }
  EXPECT_GT(exportedTotal, 0);
  EXPECT_EQ(sessions, fleetSessions);
}

// With a fifth of the sessions offline and connection drops, the events logged offline reach the
// export later with their own times, and impressions shown offline are paid when reported: by
// event_date, the paid-impression revenue is the fleet's calendar-day revenue to the micro-dollar,
// and the players with an event that day are its DAU.
TEST_F(EventsExport, OfflineSessionsAndDropsLeaveTheExportsDaysEqualToTheFleets) {
  const auto population =
      Write("population.json", R"({"connection": {"offline_share": 0.2, "drops_per_hour": 4}})");
  const auto dir = dir_ / "export";
  const auto json = dir_ / "fleet.json";
  auto r =
      Howl("fleet --players 24 --days 3 --seed 14 --installs-over 1 --quiet --population '" +
           population.string() + "' --export-events '" + dir.string() + "' --json '" + json.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ExportTable all;
  for (const auto& file : std::filesystem::directory_iterator(dir)) all.Load(file.path());
  std::map<std::string, std::pair<std::string, std::string>> exported;  // date: DAU, revenue
  for (const auto& row : all.Rows("SELECT json_extract(row, '$.event_date'), count(DISTINCT "
                                  "json_extract(row, '$.user_pseudo_id')) FROM events_export GROUP BY 1"))
    exported[row[0]].first = row[1];
  for (const auto& row : all.Rows(
           "SELECT json_extract(row, '$.event_date'), CAST(sum(round(1e6 * coalesce(json_extract(p.value, "
           "'$.value.int_value'), json_extract(p.value, '$.value.float_value'), json_extract(p.value, "
           "'$.value.double_value')))) AS INTEGER) FROM events_export, json_each(row, '$.event_params') p "
           "WHERE json_extract(row, '$.event_name') = 'AdPaid' AND json_extract(p.value, '$.key') = 'value' "
           "GROUP BY 1"))
    exported[row[0]].second = row[1];
  std::ifstream in(json);
  std::stringstream text;
  text << in.rdbuf();
  std::map<std::string, std::pair<std::string, std::string>> fleet;
  int offline = 0;
  const Json figures = Json::parse(text.str());
  for (const auto& day : figures["calendar_days"]) {
    std::string date = day["date"];
    std::erase(date, '-');
    fleet[date] = {std::to_string(day["dau"].get<int>()),
                   std::to_string(std::llround(day["revenue"].get<double>() * 1e6))};
  }
  for (const auto& row : all.Rows("SELECT count(*) FROM events_export WHERE "
                                  "json_extract(row, '$.event_server_timestamp_offset') > 0"))
    offline = std::stoi(row[0]);
  EXPECT_GT(offline, 0) << "some events went out late";
  EXPECT_EQ(exported, fleet);
}

}  // namespace
