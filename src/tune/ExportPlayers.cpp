/*
 * Turns a stream of analytics rows into day-by-day totals for each player. Add files rows under
 * their user and app; Summaries then picks the app, rebuilds the sessions and counts days from the
 * install. Call Summaries after the last Add, because the most common app and the time of the last
 * event, which decide who is reported and which days have ended, can still change with further
 * rows.
 */
#include "tune/ExportPlayers.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tune {

namespace {

constexpr std::int64_t kDayUs = 24LL * 3600 * 1000000;
constexpr std::int64_t kHourUs = 3600LL * 1000000;
constexpr std::int64_t kSessionPauseUs = 30LL * 60 * 1000000;  // the service's session timeout

std::string Lower(const std::string& s) {
  std::string out;
  for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool FullScreen(int format) {
  return format >= 0 && format <= 3;
}

}  // namespace

// The order of the tests matters: "REWARDED_INTERSTITIAL" holds both words and gives 2, so the
// pair has to be tested before either word alone.
int FormatOf(const std::string& adFormat) {
  const std::string f = Lower(adFormat);
  const bool rewarded = f.find("reward") != std::string::npos;
  const bool inter = f.find("inter") != std::string::npos;
  if (rewarded && inter) return 2;
  if (rewarded) return 1;
  if (inter) return 0;
  if (f.find("open") != std::string::npos) return 3;
  if (f.find("banner") != std::string::npos) return 4;
  if (f.find("mrec") != std::string::npos || f.find("rect") != std::string::npos ||
      f.find("med") != std::string::npos)
    return 5;
  return -1;
}

void ExportPlayers::Add(const ExportRow& row) {
  // Counted before the app filter, since otherAppRows needs the rows of the apps left out too.
  ++rowsByApp_[row.appId];
  if (!options_.appId.empty() && row.appId != options_.appId) return;
  // The separator keeps user and app apart in the key, so one user in two apps is two players.
  Player& p = players_[row.user + '\x1f' + row.appId];
  if (p.country.empty()) p.country = row.country;
  if (row.arm && p.arm.empty()) p.arm = *row.arm;
  p.firstUs = std::min(p.firstUs, row.timestampUs);
  lastUs_ = std::max(lastUs_, row.timestampUs);
  if (row.name == "first_open" && (!p.firstOpenUs || row.timestampUs < *p.firstOpenUs))
    p.firstOpenUs = row.timestampUs;
  if (row.firstTouchUs && *row.firstTouchUs > 0) p.firstTouchUs = *row.firstTouchUs;
  const std::optional<std::int64_t> key = row.sessionId ? row.sessionId : row.bundle;
  if (key) {
    // An existing session is left alone by try_emplace and widened below, so rows may arrive in
    // any time order.
    auto [it, fresh] = p.sessions.try_emplace(*key, Session{row.timestampUs, row.timestampUs, 0});
    it->second.startUs = std::min(it->second.startUs, row.timestampUs);
    it->second.endUs = std::max(it->second.endUs, row.timestampUs);
    if (row.engagementMs && *row.engagementMs > 0) it->second.engagementMs += *row.engagementMs;
  } else {
    p.unkeyed.push_back(row.timestampUs);
  }
  // The mediation SDK logs ad_impression for the ads it shows; the game's SDK reports every paid
  // impression as AdPaid, of which those of the mediation are the same impressions again.
  const bool mediated = row.adPlatform && Lower(*row.adPlatform).find("max") != std::string::npos;
  const bool impression = row.name == "ad_impression" || (row.name == "AdPaid" && !mediated);
  if (impression && row.adFormat) {
    const int format = FormatOf(*row.adFormat);
    // An unrecognised format drops the impression, while a missing value still counts it, at 0
    // dollars.
    if (format >= 0) p.impressions.push_back({row.timestampUs, format, row.value.value_or(0)});
  }
  if (row.name == "AdClick" || row.name == "ad_click") p.clicks.push_back(row.timestampUs);
}

std::vector<ExportPlayers::Session> ExportPlayers::SessionsOf(const Player& p) const {
  std::vector<Session> sessions;
  for (const auto& [key, s] : p.sessions) sessions.push_back(s);
  const std::size_t keyed = sessions.size();
  std::vector<std::int64_t> times = p.unkeyed;
  std::sort(times.begin(), times.end());
  // A row without a session key belongs to the keyed session it falls in (or near); the others make
  // sessions of their own, a pause of 30 minutes starting the next.
  std::optional<std::size_t> open;
  // Say a keyed session runs 10:00 to 10:10. A row at 10:35 is within 30 minutes of its end and
  // stretches it to 10:35, so one at 11:00 joins as well. Rows at 12:00 and 12:20 then form a new
  // session, and 12:55 starts another. The times have to be sorted for this.
  for (std::int64_t t : times) {
    auto near = std::find_if(
        sessions.begin(), sessions.begin() + static_cast<std::ptrdiff_t>(keyed),
        [&](const Session& s) { return t >= s.startUs - kSessionPauseUs && t <= s.endUs + kSessionPauseUs; });
    if (near != sessions.begin() + static_cast<std::ptrdiff_t>(keyed)) {
      near->startUs = std::min(near->startUs, t);
      near->endUs = std::max(near->endUs, t);
    } else if (open && t - sessions[*open].endUs <= kSessionPauseUs) {
      sessions[*open].endUs = t;
    } else {
      open = sessions.size();
      sessions.push_back({t, t, 0});
    }
  }
  std::sort(sessions.begin(), sessions.end(),
            [](const Session& a, const Session& b) { return a.startUs < b.startUs; });
  return sessions;
}

PlayerSummary ExportPlayers::Summarise(const Player& p) const {
  PlayerSummary s;
  s.tier = options_.tiers.TierOf(p.country);
  s.arm = p.arm;
  const std::int64_t install = p.firstOpenUs ? *p.firstOpenUs : p.firstTouchUs ? *p.firstTouchUs : p.firstUs;
  // With the last event 3.5 days after the install this gives 3 - 1 = 2: days 0, 1 and 2 are
  // complete, day 3 is not. Less than one full day gives -1.
  s.lastDay = static_cast<int>(std::min<std::int64_t>((lastUs_ - install) / kDayUs - 1, kFitDays - 1));
  // Day n is a span of 24 hours from the install, not a calendar day; events before the install
  // fall on day 0.
  auto dayOf = [&](std::int64_t us) { return us < install ? 0 : static_cast<int>((us - install) / kDayUs); };
  const double offset = options_.utcOffsetHours;
  for (const Session& session : SessionsOf(p)) {
    const int day = dayOf(session.startUs);
    if (day >= kFitDays) continue;
    ++s.sessions[static_cast<std::size_t>(day)];
    // A session of a single event has no span, so 90000 ms of engagement makes it 1.5 minutes
    // long. A session with neither is counted but adds no length.
    const double minutes = std::max(static_cast<double>(session.endUs - session.startUs) / 6e7,
                                    static_cast<double>(session.engagementMs) / 6e4);
    if (minutes > 0) s.sessionMinutes.push_back(minutes);
    const std::int64_t local =
        session.startUs + static_cast<std::int64_t>(offset * static_cast<double>(kHourUs));
    // In C++ % keeps the sign of a negative time; adding a day before the second % turns -5 hours
    // into 19.
    const std::int64_t hour = ((local % kDayUs + kDayUs) % kDayUs) / kHourUs;
    ++s.startHours[static_cast<std::size_t>(hour)];
  }
  for (const Impression& i : p.impressions) {
    s.revenue[static_cast<std::size_t>(i.format)] += i.value;
    ++s.impressions[static_cast<std::size_t>(i.format)];
    const int day = dayOf(i.us);
    if (FullScreen(i.format) && day < kFitDays) ++s.fullScreenAds[static_cast<std::size_t>(day)];
  }
  s.clicks = static_cast<int>(p.clicks.size());
  // If days 0, 1 and 2 have 1, 0 and 2 sessions and 4, 0 and 1 full-screen ads, adsBefore is 4 for
  // day 1, still 4 for day 2, and 1 for day 3. Day 0 keeps 0.
  for (int n = 1, last = 0; n < kFitDays; ++n) {
    if (s.sessions[static_cast<std::size_t>(n - 1)] > 0)
      last = s.fullScreenAds[static_cast<std::size_t>(n - 1)];
    s.adsBefore[static_cast<std::size_t>(n)] = last;
  }
  return s;
}

std::vector<PlayerSummary> ExportPlayers::Summaries() const {
  const std::string app = appId();
  std::vector<PlayerSummary> out;
  // When no app was set, Add kept players of whatever app came, so those of the other apps drop
  // out here.
  for (const auto& [key, p] : players_)
    if (key.substr(key.find('\x1f') + 1) == app) out.push_back(Summarise(p));
  return out;
}

std::string ExportPlayers::appId() const {
  if (!options_.appId.empty()) return options_.appId;
  std::string best;
  std::uint64_t most = 0;
  // On equal counts the id that comes first in the map's order wins; with no rows the id is empty.
  for (const auto& [app, rows] : rowsByApp_)
    if (rows > most) best = app, most = rows;
  return best;
}

std::uint64_t ExportPlayers::otherAppRows() const {
  const std::string app = appId();
  std::uint64_t other = 0;
  for (const auto& [id, rows] : rowsByApp_)
    if (id != app) other += rows;
  return other;
}

}  // namespace tune
