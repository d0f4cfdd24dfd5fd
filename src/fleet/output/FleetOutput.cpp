/*
 * Turns the figures of one fleet run into a JSON document, a screen of text and a set of CSV
 * tables. Each form walks the same FleetFigures on its own and passes its estimates through one
 * small helper, Of for JSON, Text for the terminal and Csv for the tables, so a missing figure or
 * interval end is spelled the same way throughout that form; the funnel rows of the terminal
 * screen alone do their own formatting. No state is kept between calls. Only the CSV writer and
 * WriteWhole touch the disk, and the tables are complete in memory before the first one is
 * written.
 */
#include "fleet/output/FleetOutput.h"

#include "engine/WholeFile.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace fleet {

namespace {

using Json = nlohmann::ordered_json;

// An unavailable estimate becomes a bare null, not an object of nulls, so a reader has to test the
// figure itself before asking for its value. The two interval ends are tested separately: a figure
// with a value but no interval keeps all four keys, with null for low and high.
Json Of(const Estimate& e) {
  if (!e.available) return nullptr;
  Json j;
  j["value"] = e.value;
  j["low"] = e.low ? Json(*e.low) : Json(nullptr);
  j["high"] = e.high ? Json(*e.high) : Json(nullptr);
  j["n"] = e.n;
  return j;
}

// Expects an array of kFormats estimates in the order of kFormatNames. Every format gets its key
// even when its estimate is null, so the set of keys does not depend on which formats had data.
template <class Array>
Json ByFormat(const Array& values) {
  Json j = Json::object();
  for (int f = 0; f < kFormats; ++f) j[kFormatNames[f]] = Of(values[f]);
  return j;
}

Json CalendarJson(const CalendarDayFigures& c) {
  Json j;
  j["day"] = c.day;
  j["date"] = c.date;
  j["installs"] = c.installs;
  j["dau"] = c.dau;
  j["sessions"] = c.sessions;
  j["minutes"] = c.minutes;
  j["revenue"] = c.revenue;
  j["arpdau"] = Of(c.arpdau);
  j["arpdau_by_format"] = ByFormat(c.arpdauByFormat);
  j["impressions_per_dau"] = ByFormat(c.impressionsPerDau);
  j["fill_rate"] = ByFormat(c.fillRate);
  j["show_rate"] = ByFormat(c.showRate);
  // Nested by format, then network. Indexing a key that is not there yet creates it, so the inner
  // objects need no set-up of their own.
  Json ecpm = Json::object();
  for (int f = 0; f < kFormats; ++f)
    for (int n = 0; n < kNetworks; ++n) ecpm[kFormatNames[f]][kNetworkNames[n]] = Of(c.ecpm[f][n]);
  j["ecpm"] = ecpm;
  return j;
}

Json CohortJson(const CohortDayFigures& c) {
  Json j;
  j["day"] = c.day;
  j["qualifying"] = c.qualifying;
  j["retention"] = Of(c.retention);
  j["calendar_qualifying"] = c.calendarQualifying;
  j["calendar_retention"] = Of(c.calendarRetention);
  j["revenue_per_install"] = Of(c.revenuePerInstall);
  // thresholdShares goes by position in kThresholdNames, as the calibration figures do, so a
  // reordering of the names has to be made in the figures as well.
  Json shares = Json::object();
  for (int t = 0; t < kThresholds; ++t) shares[kThresholdNames[t]] = Of(c.thresholdShares[t]);
  j["threshold_shares"] = shares;
  return j;
}

Json ExperienceJson(const ExperienceFigures& e) {
  Json j;
  j["sessions"] = e.sessions;
  j["interstitials_per_session"] = Of(e.interstitialsPerSession);
  j["full_screen_per_session"] = Of(e.fullScreenPerSession);
  j["median_seconds_between_full_screen"] = Of(e.medianSecondsBetweenFullScreen);
  j["early_ad_sessions"] = Of(e.earlyAdSessions);
  j["rewarded_offers"] = e.rewardedOffers;
  j["rewarded_taken"] = e.rewardedTaken;
  j["rewarded_completed"] = e.rewardedCompleted;
  j["rewarded_taken_per_offer"] = Of(e.rewardedTakenPerOffer);
  j["rewarded_completed_per_taken"] = Of(e.rewardedCompletedPerTaken);
  j["rewards_lost"] = e.rewardsLost;
  return j;
}

// `format` is applied to the value and to both interval ends after `scale`, so one call sets the
// unit for all three. With "{:.1f}%" and 100, a value of 0.4213 between 0.4 and 0.44 reads "42.1%
// [40.0%, 44.0%]".
std::string Text(const Estimate& e, const char* format = "{:.3f}", double scale = 1) {
  if (!e.available) return "n/a";
  std::string s = fmt::format(fmt::runtime(format), e.value * scale);
  // The bracket appears only when both ends exist; a figure with just one end prints as a plain
  // value. The pattern is put together at run time, which is why it needs fmt::runtime.
  if (e.low && e.high)
    s += fmt::format(fmt::runtime(std::string(" [") + format + ", " + format + "]"), *e.low * scale,
                     *e.high * scale);
  return s;
}

// Always fills exactly three columns, leaving a missing end empty, because the table headers below
// count on it. Values are written with plain "{}", which keeps enough digits to read back the same
// double.
std::string Csv(const Estimate& e) {
  if (!e.available) return "n/a,,";
  return fmt::format("{},{},{}", e.value, e.low ? fmt::format("{}", *e.low) : "",
                     e.high ? fmt::format("{}", *e.high) : "");
}

}  // namespace

Json EstimateJson(const Estimate& e) {
  return Of(e);
}

std::string EstimateCsv(const Estimate& e) {
  return Csv(e);
}

std::string ConfigurationText(const std::vector<ConfigurationDocument>& configuration) {
  std::string s;
  for (const ConfigurationDocument& d : configuration) {
    // An empty file name means two things: for the "remote" part there was no configuration at
    // all, for any other part the embedded default was played. The digest is shown only beside a
    // named file.
    const std::string file = !d.file.empty()      ? fmt::format("{} ({})", d.file, d.digest)
                             : d.part == "remote" ? "none"
                                                  : "embedded";
    s += fmt::format("{}{}={}", s.empty() ? "" : ", ", d.part, file);
  }
  return s;
}

Json ConfigurationJson(const std::vector<ConfigurationDocument>& configuration) {
  Json j = Json::object();
  // Each part is a key here, so two documents with the same part would leave only the later one,
  // whereas the text form lists both.
  for (const ConfigurationDocument& d : configuration)
    j[d.part] = d.file.empty() ? Json{{"file", nullptr}, {"digest", nullptr}}
                               : Json{{"file", d.file}, {"digest", d.digest}};
  return j;
}

std::string CohortReachNote(const FleetSettings& s) {
  // Day n of a player ends n + 1 days after the install, which falls within the first day (or the
  // --installs-over span): --days N completes day N - 2 for the earliest installs.
  const int reached = s.days - 2;
  // From 32 days on, reached is 30 or more and both headline days can be complete, so there is
  // nothing to note.
  if (reached >= 30) return "";
  // Part days round up and anything below one day counts as one: 0 gives a span of 1, 2.5 gives 3.
  const int span = static_cast<int>(std::ceil(std::max(1.0, s.installsOverDays)));
  // A run of one day gives reached = -1, since not even day 0 is complete. A run of 10 days gives
  // 8, so D7 can be filled and only D30 is reported as n/a.
  const std::string reach = reached < 0 ? "no cohort day" : fmt::format("cohort day {} at most", reached);
  std::string note = fmt::format("--days {} reaches {}, so {} n/a: D7 needs --days 9, D30 --days 32", s.days,
                                 reach, reached < 7 ? "D7 and D30 are" : "D30 is");
  // The last installs come up to span days in, so their cohort days end that much later. With a
  // span of 3 the two lengths are 11 and 34 days; a span of 1 would give the 9 and 32 already
  // named, so it adds nothing.
  if (span > 1)
    note += fmt::format(" (every install's, spread over {} days: {} and {})", span, 8 + span, 31 + span);
  return note;
}

// ordered_json keeps keys in the order they are first assigned, so the order of these statements
// is the order of the document.
Json FiguresJson(const FleetFigures& f) {
  Json j;
  j["settings"] = {{"players", f.settings.players},
                   {"days", f.settings.days},
                   {"seed", f.settings.seed},
                   {"installs_over_days", f.settings.installsOverDays},
                   {"configuration", ConfigurationJson(f.configuration)}};
  j["installs"] = f.installs;
  j["revenue"] = f.revenue;
  j["active_player_days"] = f.activePlayerDays;
  j["sessions"] = f.sessions;
  // Set to an array before the loop so that an empty list is written as [] and not as null; the
  // other lists here do the same.
  j["calendar_days"] = Json::array();
  for (const auto& c : f.calendar) j["calendar_days"].push_back(CalendarJson(c));
  j["cohort_days"] = Json::array();
  for (const auto& c : f.cohort) j["cohort_days"].push_back(CohortJson(c));
  Json calibration = Json::object();
  for (int t = 0; t < kThresholds; ++t) calibration[kThresholdNames[t]] = Of(f.calibration[t]);
  j["day0_calibration"] = calibration;
  j["experience"] = ExperienceJson(f.experience);
  // Chapters are numbered from 1 in the output, while the funnel arrays start at 0.
  Json funnel = Json::array();
  for (int k = 0; k < kChapters; ++k)
    funnel.push_back({{"chapter", k + 1}, {"by_day7", Of(f.funnelDay7[k])}, {"by_end", Of(f.funnelEnd[k])}});
  j["chapter_funnel"] = funnel;
  j["install_cohorts"] = Json::array();
  for (const auto& c : f.installCohorts)
    j["install_cohorts"].push_back(
        {{"install_day", c.installDay}, {"installs", c.installs}, {"retention", c.retention}});
  auto histogram = [](const Histogram& h) { return Json{{"edges", h.edges}, {"counts", h.counts}}; };
  j["distributions"] = {{"revenue_per_player", histogram(f.distributions.revenuePerPlayer)},
                        {"session_minutes", histogram(f.distributions.sessionMinutes)},
                        {"sessions_per_active_day", histogram(f.distributions.sessionsPerActiveDay)}};
  return j;
}

// The column widths in each heading line repeat those of the rows under it, so the two have to be
// changed together.
std::string FiguresText(const FleetFigures& f) {
  std::string out = fmt::format("{} over {}, seed {}: revenue ${:.2f}; {} active player-days, {} sessions\n",
                                Counted(f.installs, "install"), Counted(static_cast<std::uint64_t>(f.settings.days), "day"),
                                f.settings.seed, f.revenue, f.activePlayerDays, f.sessions);
  out += fmt::format("configuration: {}\n\n", ConfigurationText(f.configuration));
  out += "By cohort day n (players whose day n ended in the run), with 95% intervals\n";
  out += fmt::format("  {:<5} {:>6}  {:<26} {:<30} {:<26}\n", "day", "n", "retention",
                     "revenue per install ($)", "calendar-day retention");
  // The cohort table must hold days 0 to 30 however short the run was, because the index is not
  // checked. Days the run did not reach show as n/a through Text, and the note after the table
  // explains them.
  for (int n : {0, 1, 3, 7, 14, 30}) {
    const CohortDayFigures& c = f.cohort[static_cast<std::size_t>(n)];
    out += fmt::format("  D{:<4} {:>6}  {:<26} {:<30} {:<26}\n", n, c.qualifying,
                       Text(c.retention, "{:.1f}%", 100), Text(c.revenuePerInstall, "{:.4f}"),
                       Text(c.calendarRetention, "{:.1f}%", 100));
  }
  if (const std::string note = CohortReachNote(f.settings); !note.empty()) out += "  " + note + "\n";
  out += "\nBy calendar day (UTC)\n";
  out += fmt::format("  {:<10} {:>7} {:>6} {:>8} {:>10}  {}\n", "date", "installs", "DAU", "sessions",
                     "revenue", "ARPDAU ($)");
  // At most eight days are shown. For a run of 30 calendar days these are the first seven, a line
  // saying 22 more days, and the last day.
  const std::size_t shown = std::min<std::size_t>(f.calendar.size(), 8);
  for (std::size_t i = 0; i < f.calendar.size(); ++i) {
    // Jumping i to the last index lets the same pass print the final day and then end the loop.
    // With eight days or fewer the second test fails and every day is printed; with none the loop
    // body never runs, so shown - 1 is not evaluated at zero.
    if (i == shown - 1 && f.calendar.size() > shown) {
      out += fmt::format("  ... {} more days (see --json or --csv)\n", f.calendar.size() - shown);
      i = f.calendar.size() - 1;
    }
    const CalendarDayFigures& c = f.calendar[i];
    // Revenue is formatted to a string first, so that the padding falls before the dollar sign and
    // not between it and the digits.
    out += fmt::format("  {:<10} {:>7} {:>6} {:>8} {:>10}  {}\n", c.date, c.installs, c.dau, c.sessions,
                       fmt::format("${:.2f}", c.revenue), Text(c.arpdau, "{:.4f}"));
  }
  const ExperienceFigures& e = f.experience;
  out += fmt::format("\nExperience over {} sessions\n", e.sessions);
  out += fmt::format("  interstitials per session     {}\n", Text(e.interstitialsPerSession, "{:.2f}"));
  out += fmt::format("  full-screen ads per session   {}\n", Text(e.fullScreenPerSession, "{:.2f}"));
  out +=
      fmt::format("  median s between full-screen  {}\n", Text(e.medianSecondsBetweenFullScreen, "{:.1f}"));
  out += fmt::format("  early-ad sessions             {}\n", Text(e.earlyAdSessions, "{:.1f}%", 100));
  out += fmt::format("  rewarded offers taken         {} of {} ({} completed)\n", e.rewardedTaken,
                     e.rewardedOffers, e.rewardedCompleted);
  out += fmt::format("  rewards lost                  {}\n", e.rewardsLost);
  out += "\nChapter funnel: share of installs that won chapter k (1 to 10)\n";
  // Only the rounded share is printed, without its interval, to fit the chapters on one line; the
  // JSON and CSV forms carry the intervals.
  auto row = [&](const char* label, const std::array<Estimate, kChapters>& shares) {
    out += fmt::format("  {:<12}", label);
    for (const Estimate& e : shares)
      out += fmt::format(" {:>4}", e.available ? fmt::format("{:.0f}%", 100 * e.value) : "n/a");
    out += "\n";
  };
  row("by day 7", f.funnelDay7);
  row("by the end", f.funnelEnd);
  return out;
}

// Adds a plain "s" for every count but 1, zero included, so it suits only nouns with a regular
// plural.
std::string Counted(std::uint64_t n, std::string_view noun) {
  return fmt::format("{} {}{}", n, noun, n == 1 ? "" : "s");
}

void WriteWhole(const std::filesystem::path& path, const std::string& text) {
  engine::WriteWhole(path, text);
}

void WriteFiguresCsv(const FleetFigures& f, const std::filesystem::path& dir) {
  std::error_code error;
  // A folder that already exists is not an error here, so a second run into the same folder
  // replaces the tables by name.
  std::filesystem::create_directories(dir, error);
  if (error) throw std::runtime_error("cannot make the folder " + dir.string());
  // Each heading must match its row formatter column for column, and one Csv call stands for three
  // columns. A calendar row is seven plain fields, then three for arpdau and three more per
  // format.
  std::string calendar = "day,date,installs,dau,sessions,minutes,revenue,arpdau,arpdau_low,arpdau_high";
  for (int fo = 0; fo < kFormats; ++fo)
    calendar += fmt::format(",{0}_per_dau,{0}_low,{0}_high", kFormatNames[fo]);
  calendar += "\n";
  for (const auto& c : f.calendar) {
    calendar += fmt::format("{},{},{},{},{},{},{},{}", c.day, c.date, c.installs, c.dau, c.sessions,
                            c.minutes, c.revenue, Csv(c.arpdau));
    for (int fo = 0; fo < kFormats; ++fo) calendar += "," + Csv(c.impressionsPerDau[fo]);
    calendar += "\n";
  }
  std::string cohort =
      "day,qualifying,retention,retention_low,retention_high,revenue_per_install,rpi_low,rpi_high,"
      "calendar_qualifying,calendar_retention,calendar_retention_low,calendar_retention_high";
  for (const char* name : kThresholdNames) cohort += fmt::format(",{0},{0}_low,{0}_high", name);
  cohort += "\n";
  for (const auto& c : f.cohort) {
    cohort += fmt::format("{},{},{},{},{},{}", c.day, c.qualifying, Csv(c.retention),
                          Csv(c.revenuePerInstall), c.calendarQualifying, Csv(c.calendarRetention));
    for (const auto& s : c.thresholdShares) cohort += "," + Csv(s);
    cohort += "\n";
  }
  const ExperienceFigures& e = f.experience;
  std::string experience = "figure,value,low,high\n";
  experience += "interstitials_per_session," + Csv(e.interstitialsPerSession) + "\n";
  experience += "full_screen_per_session," + Csv(e.fullScreenPerSession) + "\n";
  experience += "median_seconds_between_full_screen," + Csv(e.medianSecondsBetweenFullScreen) + "\n";
  experience += "early_ad_sessions," + Csv(e.earlyAdSessions) + "\n";
  experience += "rewarded_taken_per_offer," + Csv(e.rewardedTakenPerOffer) + "\n";
  experience += "rewarded_completed_per_taken," + Csv(e.rewardedCompletedPerTaken) + "\n";
  // A plain count has no interval, so its two columns are left empty to keep the row at four
  // fields.
  experience += fmt::format("rewards_lost,{},,\n", e.rewardsLost);
  std::string funnel = "chapter,by_day7,by_day7_low,by_day7_high,by_end,by_end_low,by_end_high\n";
  for (int k = 0; k < kChapters; ++k)
    funnel += fmt::format("{},{},{}\n", k + 1, Csv(f.funnelDay7[k]), Csv(f.funnelEnd[k]));
  // The promised share is a constant of the threshold, not an estimate, so it takes a single
  // column before the three of the measured figure.
  std::string calibration = "threshold,promised_share,day0_revenue,low,high\n";
  for (int t = 0; t < kThresholds; ++t)
    calibration +=
        fmt::format("{},{},{}\n", kThresholdNames[t], kThresholdPromises[t], Csv(f.calibration[t]));
  // Each file is replaced whole, but the set is not: if one write throws, the tables before it are
  // already new and those after it are still as they were.
  WriteWhole(dir / "calendar_days.csv", calendar);
  WriteWhole(dir / "cohort_days.csv", cohort);
  WriteWhole(dir / "experience.csv", experience);
  WriteWhole(dir / "funnel.csv", funnel);
  WriteWhole(dir / "calibration.csv", calibration);
}

}  // namespace fleet
