/*
 * Writes small analytics exports as newline-delimited JSON into a scratch directory, reads them
 * back through ExportReader and ExportPlayers, and checks the population that FitPopulation
 * derives from them. Param, Row and Session build the text from the inside out: a parameter, an
 * event line, a whole session of lines. The fixture's Read joins reader and player table, so a
 * test gets player summaries and an ExportReading that tells what was refused or skipped. Expected
 * values come from counts the test itself put into the export, which means that a change to
 * Session or to a loop moves them too. Each export has to be closed before Read opens it, or
 * buffered rows would be absent.
 */
#include "tune/PopulationFit.h"

#include <gtest/gtest.h>
#include <fmt/core.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "support/CaseNames.h"
#include "tune/ExportPlayers.h"
#include "tune/ExportReader.h"

namespace tune {
namespace {

using nlohmann::json;
using testing_support::PrintTo;

constexpr std::int64_t kStartUs = 1767261600000000;  // 2026-01-01T10:00Z
constexpr std::int64_t kMinuteUs = 60000000, kDayUs = 24 * 60 * kMinuteUs;

// A parameter as the warehouse export writes it: every kind of value, the unused ones null.
json Param(const std::string& key, const json& v) {
  // All four slots are present from the start and at most one is filled, chosen by the JSON type
  // of v. The C++ type of the argument therefore matters: 1 lands in int_value, 1.5 in
  // double_value, and float_value stays null for both.
  json value = {
      {"string_value", nullptr}, {"int_value", nullptr}, {"float_value", nullptr}, {"double_value", nullptr}};
  if (v.is_string()) value["string_value"] = v;
  if (v.is_number_integer()) value["int_value"] = v;
  if (v.is_number_float()) value["double_value"] = v;
  return {{"key", key}, {"value", value}};
}

// Only the timestamp us moves an event in time; event_date and the first-touch time are the same
// in each row. dump() without an indent gives one line and no newline, so the caller has to end
// the row.
std::string Row(const std::string& name, const std::string& user, std::int64_t us, json params,
                const std::string& country = "United States", const std::string& app = "com.example.wolf") {
  return json{{"event_date", "20260101"},
              {"event_timestamp", us},
              {"event_name", name},
              {"event_params", std::move(params)},
              {"user_pseudo_id", user},
              {"user_first_touch_timestamp", kStartUs},
              {"geo", {{"country", country}, {"continent", "Americas"}}},
              {"app_info", {{"id", app}, {"version", "2.1"}}},
              {"platform", "ANDROID"},
              {"stream_id", "1234"}}
      .dump();
}

// One session of the real service's shape: session_start, a screen, an event of the app's own with an
// unknown parameter, an ad impression, and user_engagement at its end.
void Session(std::ofstream& out, const std::string& user, std::int64_t start, int minutes, int ads,
             const std::string& country = "United States", const std::string& arm = "") {
  // The session id is the start in whole seconds, so two sessions of one user need starts at least
  // a second apart to have different ids.
  const std::int64_t id = start / 1000000;
  auto p = [&](json more) {
    json params = json::array({Param("ga_session_id", id), Param("ga_session_number", 1)});
    for (auto& x : more) params.push_back(x);
    if (!arm.empty()) params.push_back(Param("arm", arm));
    return params;
  };
  out << Row("session_start", user, start, p(json::array()), country) << "\n";
  out << Row("screen_view", user, start + 1000, p(json::array({Param("firebase_screen", "Menu")})), country)
      << "\n";
  out << Row("level_start", user, start + 2000, p(json::array({Param("mystery", 1.5)})), country) << "\n";
  // Ads come 10 seconds apart, the first at 10 s. Six ads end at 60 s, well inside a 5-minute
  // session; a count that ran past the minutes would put ads after the closing user_engagement
  // row.
  for (int a = 0; a < ads; ++a)
    out << Row("ad_impression", user, start + (a + 1) * 10000000,
               p(json::array({Param("ad_format", "INTER"), Param("value", 0.004), Param("currency", "USD")})),
               country)
        << "\n";
  // The length is given twice and must agree: the row is stamped at the session's end, and the
  // engagement parameter holds the same span in milliseconds, 480000 for 8 minutes.
  out << Row("user_engagement", user, start + minutes * kMinuteUs,
             p(json::array({Param("engagement_time_msec", minutes * 60000)})), country)
      << "\n";
}

class PopulationFitTest : public ::testing::Test {
 protected:
  // The directory carries the test's name, which keeps tests apart when they run side by side. A
  // parameterised test has a slash in its name, hence a nested path and create_directories.
  // Clearing first matters because a test may read the whole directory, and a file left by an
  // aborted run would add rows.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("howl-fit-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Rows stream one by one from the reader into a local ExportPlayers. It is gone when the method
  // returns, so its count of other-app rows is copied to otherApp_ for the test to check; reading
  // is overwritten.
  std::vector<PlayerSummary> Read(const std::vector<std::filesystem::path>& paths, ExportReading& reading,
                                  const std::string& armParam = "") {
    ExportPlayers players(PlayersOptions{"", 0.0, {}});
    ExportReadOptions options;
    options.armParam = armParam;
    reading = ExportReader(options).Read(paths, [&](const ExportRow& r) { players.Add(r); });
    otherApp_ = players.otherAppRows();
    return players.Summaries();
  }

  std::filesystem::path dir_;
  std::uint64_t otherApp_ = 0;
};

TEST_F(PopulationFitTest, AHandWrittenExportInTheServicesShapeIsFittedWithItsFindings) {
  std::ofstream out(dir_ / "events.ndjson");
  // 60 players installed at the start: every one plays two 8-minute sessions on day 0; the first 30 come
  // back on day 1 for one 4-minute session; a row of another app and a broken row among them.
  for (int u = 0; u < 60; ++u) {
    const std::string user = fmt::format("u{}", u);
    const std::int64_t install = kStartUs + u * kMinuteUs;
    // User u installs u minutes after the start, so the 60 installs fall within one hour and no
    // two share a timestamp.
    out << Row("first_open", user, install, json::array()) << "\n";
    Session(out, user, install, 8, 2);
    Session(out, user, install + 3 * 60 * kMinuteUs, 8, 1);
    if (u < 30) Session(out, user, install + kDayUs + 60 * kMinuteUs, 4, 1);
  }
  out << Row("first_open", "other", kStartUs, json::array(), "France", "com.example.other") << "\n";
  out << "{\"event_name\": \"broken\", \n";
  // This late row carries the export to three days after the start, beyond the end of day 1 for
  // the last install, yet well short of day 7. That is why retention.d1 is expected among the
  // fitted keys and retention.d7 among the kept ones.
  out << Row("user_engagement", "u0", kStartUs + 3 * kDayUs, json::array()) << "\n";  // the export's end
  out.close();
  ExportReading reading;
  const std::vector<PlayerSummary> players = Read({dir_}, reading);
  EXPECT_FALSE(reading.refused);
  EXPECT_EQ(reading.badRows, 1u);
  ASSERT_EQ(reading.firstBad.size(), 1u);
  EXPECT_NE(reading.firstBad[0].find("events.ndjson:"), std::string::npos);
  EXPECT_EQ(otherApp_, 1u);
  ASSERT_EQ(players.size(), 60u);
  const PopulationFitResult fit = FitPopulation(players, {});
  auto value = [&](const std::string& key) {
    for (const FittedKey& k : fit.fitted)
      if (k.key == key) return k.value;
    // The fatal ASSERT macros of gtest return void and can't be used in a lambda that yields a
    // double, so a missing key is recorded as a failure and the test goes on with 0.
    ADD_FAILURE() << key << " not fitted";
    return 0.0;
  };
  // 150 sessions on 90 active days (60 players on day 0, 30 on day 1).
  EXPECT_DOUBLE_EQ(value("sessions.per_day"), 150.0 / 90);
  // The expected length is the geometric mean over sessions: 120 of 8 minutes and 30 of 4 give
  // 2^2.8, about 6.96, where the arithmetic mean would be 7.2.
  EXPECT_NEAR(value("sessions.minutes"), std::exp((120 * std::log(8.0) + 30 * std::log(4.0)) / 150), 1e-9);
  EXPECT_DOUBLE_EQ(value("tiers.tier1.share"), 1.0);
  // Day 1 retention is a half; the fit takes out the fatigue of the three day-0 ads (default 3%).
  ASSERT_FALSE(fit.retention.empty());
  EXPECT_DOUBLE_EQ(fit.retention[0].observed, 0.5);
  // Half of the players return after 2 + 1 ads on day 0, so the expected figure is 0.5 / 0.97^3,
  // about 0.548, higher than the observed one.
  EXPECT_NEAR(value("retention.d1"), 0.5 / std::pow(0.97, 3), 1e-9);
  // Interstitials paid $0.004 each: a $4 eCPM, the networks' own.
  EXPECT_NEAR(value("tiers.tier1.ecpm"), 1.0, 1e-9);
  bool keptD7 = false;
  for (const KeptKey& k : fit.kept) keptD7 = keptD7 || k.key == "retention.d7";
  EXPECT_TRUE(keptD7);
  // A key that was kept rather than fitted must not appear in the written document.
  const json doc = PopulationDocument(fit);
  EXPECT_FALSE(doc["retention"].contains("d7"));
  EXPECT_TRUE(doc.contains("hours"));
}

TEST_F(PopulationFitTest, TwoArmsTellTheFatigueStrength) {
  // Arm "quiet" shows no ads, arm "loud" six a day; both come back by the same curve, the loud ones
  // less by 0.88^6: the fit recovers a strength of 0.12.
  std::ofstream out(dir_ / "arms.ndjson");
  const double strength = 0.12;
  for (int u = 0; u < 800; ++u) {
    const bool loud = u % 2 == 1;
    const std::string user = fmt::format("p{}", u), arm = loud ? "loud" : "quiet";
    const std::int64_t install = kStartUs + (u % 600) * kMinuteUs;
    Session(out, user, install, 5, loud ? 6 : 0, "United States", arm);
    for (int day = 1; day <= 7; ++day) {
      const double chance = 0.4 / std::sqrt(day) * (loud ? std::pow(1 - strength, 6) : 1);
      // A fixed formula stands in for a random draw, so the export is the same on each run. For a
      // given day the 800 users get 800 different thousandths, because 7919 and 1000 share no
      // factor. On day 1 a quiet player returns below 0.4, a loud one below about 0.186.
      const double u01 = static_cast<double>((u * 7919 + day * 104729) % 1000) / 1000;
      if (u01 < chance)
        Session(out, user, install + day * kDayUs + 60 * kMinuteUs, 5, loud ? 6 : 0, "United States", arm);
    }
  }
  // Nine days cover day 7 in full even for the last installs, which come almost ten hours after
  // the start.
  out << Row("user_engagement", "p0", kStartUs + 9 * kDayUs, json::array()) << "\n";
  out.close();
  ExportReading reading;
  const std::vector<PlayerSummary> players = Read({dir_ / "arms.ndjson"}, reading, "arm");
  ASSERT_FALSE(reading.refused);
  FitSettings settings;
  settings.resamples = 0;
  const PopulationFitResult fit = FitPopulation(players, settings);
  ASSERT_EQ(fit.arms.size(), 2u);
  EXPECT_NEAR(fit.population.fatigueStrength, strength, 0.02);
}

// One malformed or borderline export and its expected outcome. The type sits in the same namespace
// as the using-declaration of PrintTo, where gtest's argument-dependent lookup searches for a
// printer.
struct Refusal {
  const char* name;
  const char* text;
  const char* refused;  // a part of the line, or "" when the export is read
  std::uint64_t badRows;
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class Refusals : public PopulationFitTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, AreOneLineOrCountedRows) {
  const Refusal& c = GetParam();
  // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
  // the file before Read opens it.
  std::ofstream(dir_ / "x.ndjson") << c.text;
  ExportReading reading;
  (void)Read({dir_ / "x.ndjson"}, reading);
  if (*c.refused) {
    ASSERT_TRUE(reading.refused);
    EXPECT_NE(reading.refused->find(c.refused), std::string::npos) << *reading.refused;
  } else {
    // The streamed part is evaluated only when the expectation fails, that is when refused holds a
    // value, so an empty optional is not dereferenced here.
    EXPECT_FALSE(reading.refused) << *reading.refused;
  }
  EXPECT_EQ(reading.badRows, c.badRows);
}

// A refusal and the bad-row count are checked independently. Blank lines count as no bad rows, so
// the Empty case is refused with 0. In OneBadRowAmongGoodOnes the line [1, 2] is valid JSON but
// not an object; it is counted as bad, and the rows around it keep the export readable.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(
        Refusal{"NotNdjson", "event_name,user\nsession_start,a\n", "not newline-delimited JSON", 2},
        Refusal{"NoEventName", "{\"user_pseudo_id\": \"a\", \"event_timestamp\": 1}\n", "no event_name", 1},
        Refusal{"NoUserId", "{\"event_name\": \"x\", \"event_timestamp\": 1}\n", "no user_pseudo_id", 1},
        Refusal{"OneBadRowAmongGoodOnes",
                "{\"event_name\": \"x\", \"user_pseudo_id\": \"a\", \"event_timestamp\": 1}\n[1, 2]\n"
                "{\"event_name\": \"x\", \"user_pseudo_id\": \"a\", \"event_timestamp\": 2}\n",
                "", 1},
        Refusal{"Empty", "\n\n", "no row", 0}),
    testing_support::CaseName);

TEST_F(PopulationFitTest, ARowOverTheLimitIsSkippedAndGzipIsRead) {
  const std::string good = "{\"event_name\": \"x\", \"user_pseudo_id\": \"a\", \"event_timestamp\": 1}\n";
  gzFile gz = gzopen((dir_ / "part.ndjson.gz").c_str(), "wb");
  // The middle row is 2 MiB of x. It must be reported for its length, not as broken JSON, and the
  // good row behind it shows that reading resumes after the next newline.
  const std::string text = good + std::string(2 << 20, 'x') + "\n" + good;
  gzwrite(gz, text.data(), static_cast<unsigned>(text.size()));
  // Closing writes out the remaining compressed data and the gzip trailer, so it has to come
  // before Read.
  gzclose(gz);
  ExportReading reading;
  (void)Read({dir_ / "part.ndjson.gz"}, reading);
  EXPECT_FALSE(reading.refused);
  EXPECT_EQ(reading.rows, 2u);
  EXPECT_EQ(reading.badRows, 1u);
  ASSERT_EQ(reading.firstBad.size(), 1u);
  EXPECT_NE(reading.firstBad[0].find(":2: a row longer than"), std::string::npos) << reading.firstBad[0];
}

}  // namespace
}  // namespace tune
