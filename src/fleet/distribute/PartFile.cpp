/*
 * Turns the rows of one shard into JSON text and reads such text back, refusing whatever departs
 * from the expected form. PartText writes players straight into a text buffer. On the way back,
 * ReadPartFile checks the size and loads the bytes, ReadPart parses them within byte and depth
 * limits, and ReadPartJson checks each field's type and range as it fills a Part. The readers
 * report trouble by throwing PartError, which gathers its path on the way up; ReadPart makes it a
 * message and ReadPartFile an exception. RunRecord's comparisons tell whether two records describe
 * the same run.
 */
#include "fleet/distribute/PartFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/BoundedJson.h"

namespace fleet {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

constexpr const char* kFormat = "howl fleet part";
// ReadPartJson accepts this number alone, so raising it turns away the parts written before.
constexpr int kVersion = 2;
// The LL suffix makes the product and what is multiplied by it 64-bit: 365 days are 31,536,000,000
// ms, too many for 32 bits.
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

// Bounds of what one session or player can hold; far above what a run makes, low enough that no sum
// over a fleet overflows.
constexpr std::int64_t kMaxCount = 10'000'000;
constexpr std::int64_t kMaxMicros = 1'000'000'000'000;  // a million dollars
constexpr std::int64_t kMaxSessions = 1'000'000;
constexpr std::size_t kMaxGaps = 1'000'000;
constexpr std::size_t kMaxText = 4096;
constexpr std::size_t kMaxListed = 256;  // inputs, arms

// A session is one array, its fields in this order (the ad cells last: [format, network,
// impressions, revenue_micros, loads, fills] for each cell with anything in it).
enum SessionField : std::size_t {
  // The values are used as indices into the session's array by ReadSession, so a change of order
  // here has to be made in WriteSession as well.
  kStartMs,
  kLengthMs,
  kDay,
  kCalendarDay,
  kFullScreen,
  kEarlyAd,
  kRewardedOffers,
  kRewardedTaken,
  kRewardedCompleted,
  kRewardsLost,
  kChapter,
  kShowRequests,
  kGaps,
  kCells,
  // The number of required fields, 14, and so also the index of the optional fifteenth element,
  // the micros paid after midnight.
  kSessionFields
};

// Gives the text with its quotes and escapes. The replace handler puts a substitute character for
// invalid UTF-8, where the default handler would throw, so an odd path or name cannot stop the
// writing.
std::string Quoted(const std::string& text) {
  return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// ---- Writing -------------------------------------------------------------------------------------

OrderedJson RunJson(const RunRecord& run) {
  // The ordered type keeps the keys in the order they are written here. ReadRun asks for exactly
  // these keys, so the two change together.
  OrderedJson inputs = OrderedJson::array();
  for (const RunInput& in : run.inputs)
    inputs.push_back({{"option", in.option}, {"path", in.path}, {"digest", in.digest}});
  return {{"players", run.settings.players},
          {"days", run.settings.days},
          {"seed", run.settings.seed},
          {"installs_over", run.settings.installsOverDays},
          {"frame_rate", run.frameRate},
          {"inputs", std::move(inputs)},
          {"arms", run.arms}};
}

// Writes N elements even when they are zeros, since ReadFixed insists on the full length.
template <typename T, std::size_t N>
void WriteList(fmt::memory_buffer& out, const std::array<T, N>& values) {
  out.push_back('[');
  for (std::size_t i = 0; i < N; ++i)
    fmt::format_to(std::back_inserter(out), "{}{}", i ? "," : "", values[i]);
  out.push_back(']');
}

// An empty list becomes "[]", which the reader accepts for gaps and thresholds.
template <typename T>
void WriteList(fmt::memory_buffer& out, const std::vector<T>& values) {
  out.push_back('[');
  for (std::size_t i = 0; i < values.size(); ++i)
    fmt::format_to(std::back_inserter(out), "{}{}", i ? "," : "", values[i]);
  out.push_back(']');
}

void WriteSession(fmt::memory_buffer& out, const SessionRow& s) {
  auto it = std::back_inserter(out);
  // The eleven plain fields, kStartMs to kChapter, with a trailing comma for the list that
  // follows. The early-ad flag goes out as 1 or 0 because the reader takes integers there.
  fmt::format_to(it, "[{},{},{},{},{},{},{},{},{},{},{},", s.startMs, s.lengthMs, s.day, s.calendarDay,
                 s.fullScreen, s.earlyAd ? 1 : 0, s.rewardedOffers, s.rewardedTaken, s.rewardedCompleted,
                 s.rewardsLost, s.chapter);
  WriteList(out, s.showRequests);
  out.push_back(',');
  WriteList(out, s.gapsMs);
  out.append(std::string_view(",["));
  bool first = true;
  for (int f = 0; f < kFormats; ++f)
    for (int n = 0; n < kNetworks; ++n) {
      // ReadCells refuses a cell of four zeros, so this test and the one there must stay alike.
      if (s.impressions[f][n] == 0 && s.revenueMicros[f][n] == 0 && s.loads[f][n] == 0 && s.fills[f][n] == 0)
        continue;
      fmt::format_to(it, "{}[{},{},{},{},{},{}]", first ? "" : ",", f, n, s.impressions[f][n],
                     s.revenueMicros[f][n], s.loads[f][n], s.fills[f][n]);
      // Skipped cells mean that f and n cannot tell whether a comma is due; this flag does.
      first = false;
    }
  out.push_back(']');
  // What was paid after the session's midnight, only when there is any (older parts have none).
  if (std::any_of(s.nextDayMicros.begin(), s.nextDayMicros.end(), [](std::int64_t v) { return v != 0; })) {
    // The reader recognises this element by the array's length alone, so it has to stay last.
    out.push_back(',');
    WriteList(out, s.nextDayMicros);
  }
  out.push_back(']');
}

// The keys written here are the ones ReadPlayer requires. Doubled braces are fmt's way of writing
// a single one.
void WritePlayer(fmt::memory_buffer& out, const PlayerRow& p) {
  fmt::format_to(std::back_inserter(out),
                 "{{\"player\":{},\"tier\":{},\"install_ms\":{},\"chapters\":", p.index, p.tier, p.installMs);
  WriteList(out, p.chapterWonOn);
  out.append(std::string_view(",\"thresholds\":"));
  WriteList(out, p.thresholdFiredOn);
  out.append(std::string_view(",\"sessions\":["));
  for (std::size_t i = 0; i < p.sessions.size(); ++i) {
    if (i) out.push_back(',');
    WriteSession(out, p.sessions[i]);
  }
  out.append(std::string_view("]}"));
}

// ---- Reading -------------------------------------------------------------------------------------

// What is wrong with a part, and where: the path grows as the error passes up through each level.
struct PartError {
  // Not a std::exception, so ReadPart catches it in a clause of its own.
  std::string path, message;
};

// The path starts empty; the Within and WithinIndex calls around the reader fill it in as the
// error passes.
[[noreturn]] void Fail(std::string message) {
  throw PartError{"", std::move(message)};
}

// For a check made after the field's own Within has returned, when nothing further up would name
// the field.
[[noreturn]] void FailAt(std::string field, std::string message) {
  throw PartError{std::move(field), std::move(message)};
}

// Puts `step` ("seed", "[3]") in front of the path of an error on its way up.
void Prefix(PartError& e, const std::string& step) {
  // An index follows its name without a dot: "tier" becomes "[3].tier" under an element, then
  // "rows[3].tier" under the field "rows".
  const bool index = !e.path.empty() && e.path.front() == '[';
  e.path = step + (e.path.empty() || index ? "" : ".") + e.path;
}

// Runs `read` for the field `key`, naming the field in any error it throws.
template <typename F>
auto Within(const char* key, F&& read) -> decltype(read()) {
  try {
    return read();
  } catch (PartError& e) {
    Prefix(e, key);
    // Rethrows the same object, which was changed through the reference, so the longer path
    // reaches the next level.
    throw;
  }
}

// The same for element `index` of an array (its name is only made when there is an error).
template <typename F>
auto WithinIndex(std::size_t index, F&& read) -> decltype(read()) {
  try {
    return read();
  } catch (PartError& e) {
    Prefix(e, fmt::format("[{}]", index));
    throw;
  }
}

// The object's fields, exactly these keys (in any order).
const Json::object_t& Object(const Json& v, std::initializer_list<const char*> keys) {
  // Hands back a reference into `v`, which must outlive its use.
  if (!v.is_object()) Fail("expected an object");
  const auto& object = v.get_ref<const Json::object_t&>();
  for (const char* key : keys)
    if (!object.count(key)) Fail(fmt::format("missing \"{}\"", key));
  // The keys asked for are all present by now and an object holds each key once, so equal sizes
  // mean nothing extra. Only a larger object needs the search for the unknown key.
  if (object.size() != keys.size())
    for (const auto& field : object)
      if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return field.first == k; }) ==
          keys.end())
        Fail(fmt::format("unknown key {}", Quoted(field.first)));
  return object;
}

// Meant for keys that Object has already checked; at() would throw std::out_of_range for another,
// and the error would carry no path.
const Json& Field(const Json::object_t& object, const char* key) {
  return object.at(key);
}

// Both bounds are inclusive, and equal ones ask for an exact length. Callers rely on this check
// before they reserve memory or index into the array.
const Json::array_t& Array(const Json& v, std::size_t min, std::size_t max) {
  if (!v.is_array()) Fail("expected an array");
  const auto& array = v.get_ref<const Json::array_t&>();
  if (array.size() < min || array.size() > max)
    Fail(min == max ? fmt::format("expected {} elements, not {}", min, array.size())
                    : fmt::format("expected {} to {} elements, not {}", min, max, array.size()));
  return array;
}

std::int64_t Int(const Json& v, std::int64_t low, std::int64_t high) {
  bool inRange = false;
  std::int64_t value = 0;
  // The JSON library keeps parsed non-negative integers as unsigned and negative ones as signed,
  // hence the two cases. A number written as 3.0 is neither and is refused.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    // Compared while still unsigned, so a value above the signed range cannot turn negative in the
    // cast and pass. This needs `high` to be 0 or more, as it is in the calls here.
    inRange = u <= static_cast<std::uint64_t>(high);
    value = inRange ? static_cast<std::int64_t>(u) : 0;
    inRange = inRange && value >= low;
  } else if (v.is_number_integer()) {
    value = v.get<std::int64_t>();
    inRange = value >= low && value <= high;
  }
  if (!inRange) Fail(fmt::format("expected an integer from {} to {}", low, high));
  return value;
}

// Both bounds must fit an int, or the cast would change an accepted value.
int SmallInt(const Json& v, std::int64_t low, std::int64_t high) {
  return static_cast<int>(Int(v, low, high));
}

// Covers the full unsigned 64-bit range, which a seed may use and Int cannot return.
std::uint64_t Unsigned(const Json& v) {
  if (!v.is_number_unsigned()) Fail("expected an integer from 0 to 18446744073709551615");
  return v.get<std::uint64_t>();
}

double Number(const Json& v, double low, double high) {
  // Written as a negated "inside the range", so that a NaN, for which both comparisons are false,
  // would be refused too. Whole numbers are accepted and converted.
  if (!v.is_number() || !(v.get<double>() >= low && v.get<double>() <= high))
    Fail(fmt::format("expected a number from {} to {}", low, high));
  return v.get<double>();
}

// The limit counts bytes, not characters, so text outside ASCII reaches it sooner.
std::string Text(const Json& v, std::size_t max) {
  if (!v.is_string()) Fail("expected a string");
  const auto& text = v.get_ref<const std::string&>();
  if (text.size() > max) Fail(fmt::format("longer than {} bytes", max));
  return text;
}

// Reads each element of `array` with `read(element, index)`, naming it in any error.
template <typename F>
void Each(const Json::array_t& array, F&& read) {
  for (std::size_t i = 0; i < array.size(); ++i) WithinIndex(i, [&] { read(array[i], i); });
}

RunRecord ReadRun(const Json& v) {
  const auto& o = Object(v, {"players", "days", "seed", "installs_over", "frame_rate", "inputs", "arms"});
  RunRecord run;
  // Int has already refused anything below 1, so the cast to unsigned cannot wrap.
  run.settings.players =
      static_cast<std::uint64_t>(Within("players", [&] { return Int(Field(o, "players"), 1, 100'000'000); }));
  run.settings.days = Within("days", [&] { return SmallInt(Field(o, "days"), 1, 365); });
  run.settings.seed = Within("seed", [&] { return Unsigned(Field(o, "seed")); });
  run.settings.installsOverDays =
      Within("installs_over", [&] { return Number(Field(o, "installs_over"), 0, 365); });
  run.frameRate = Within("frame_rate", [&] { return Number(Field(o, "frame_rate"), 5, 240); });
  // Both lists may be empty, but not absent: Object has required their keys.
  Within("inputs", [&] {
    Each(Array(Field(o, "inputs"), 0, kMaxListed), [&](const Json& e, std::size_t) {
      const auto& in = Object(e, {"option", "path", "digest"});
      run.inputs.push_back({Within("option", [&] { return Text(Field(in, "option"), kMaxText); }),
                            Within("path", [&] { return Text(Field(in, "path"), kMaxText); }),
                            Within("digest", [&] { return Text(Field(in, "digest"), kMaxText); })});
    });
  });
  Within("arms", [&] {
    Each(Array(Field(o, "arms"), 0, kMaxListed),
         [&](const Json& e, std::size_t) { run.arms.push_back(Text(e, kMaxText)); });
  });
  return run;
}

// The bounds must fit T, since each element is cast to it after the check.
template <typename T, std::size_t N>
void ReadFixed(const Json& v, std::array<T, N>& out, std::int64_t low, std::int64_t high) {
  const auto& array = Array(v, N, N);
  for (std::size_t i = 0; i < N; ++i)
    out[i] = static_cast<T>(WithinIndex(i, [&] { return Int(array[i], low, high); }));
}

void ReadCells(const Json& v, SessionRow& s) {
  // Starting at -1 lets the cell of format 0 and network 0 through as the first.
  int last = -1;  // cells come in format-then-network order, each at most once
  Each(Array(v, 0, static_cast<std::size_t>(kFormats * kNetworks)), [&](const Json& e, std::size_t) {
    const auto& cell = Array(e, 6, 6);
    auto at = [&](std::size_t i, std::int64_t high) {
      return WithinIndex(i, [&] { return Int(cell[i], 0, high); });
    };
    const int f = static_cast<int>(at(0, kFormats - 1));
    const int n = static_cast<int>(at(1, kNetworks - 1));
    // A cell's place is f * kNetworks + n, and places must rise strictly. With two networks,
    // format 1 on network 0 has place 2 and may follow place 1, but not another 2.
    if (f * kNetworks + n <= last) Fail("ad cells out of order or repeated");
    last = f * kNetworks + n;
    s.impressions[f][n] = static_cast<int>(at(2, kMaxCount));
    s.revenueMicros[f][n] = at(3, kMaxMicros);
    s.loads[f][n] = static_cast<int>(at(4, kMaxCount));
    s.fills[f][n] = static_cast<int>(at(5, kMaxCount));
    if (s.impressions[f][n] == 0 && s.revenueMicros[f][n] == 0 && s.loads[f][n] == 0 && s.fills[f][n] == 0)
      Fail("an ad cell with nothing in it");
  });
}

SessionRow ReadSession(const Json& v, int days) {
  // Takes 14 elements, or 15 with the amounts paid after midnight.
  const auto& a = Array(v, kSessionFields, kSessionFields + 1);
  const std::int64_t runMs = days * kDayMs;
  auto at = [&](std::size_t field, std::int64_t low, std::int64_t high) {
    return WithinIndex(field, [&] { return Int(a[field], low, high); });
  };
  SessionRow s;
  s.startMs = at(kStartMs, 0, runMs);
  // The length may exceed the run by one day: in a run of 30 days, up to 31 days in milliseconds.
  s.lengthMs = at(kLengthMs, 0, runMs + kDayMs);
  s.day = static_cast<int>(at(kDay, 0, days - 1));
  s.calendarDay = static_cast<int>(at(kCalendarDay, 0, days - 1));
  s.fullScreen = static_cast<int>(at(kFullScreen, 0, kMaxCount));
  // Anything but 0 or 1 is refused before the comparison, so a 2 is an error and not a false.
  s.earlyAd = at(kEarlyAd, 0, 1) == 1;
  s.rewardedOffers = static_cast<int>(at(kRewardedOffers, 0, kMaxCount));
  s.rewardedTaken = static_cast<int>(at(kRewardedTaken, 0, kMaxCount));
  s.rewardedCompleted = static_cast<int>(at(kRewardedCompleted, 0, kMaxCount));
  s.rewardsLost = static_cast<int>(at(kRewardsLost, 0, kMaxCount));
  // Chapters count from 1 here, unlike days, which start at 0.
  s.chapter = static_cast<int>(at(kChapter, 1, kChapters));
  WithinIndex(kShowRequests, [&] { ReadFixed(a[kShowRequests], s.showRequests, 0, kMaxCount); });
  WithinIndex(kGaps, [&] {
    const auto& gaps = Array(a[kGaps], 0, kMaxGaps);
    // The array's length has passed its limit by now, so the reservation is bounded.
    s.gapsMs.reserve(gaps.size());
    Each(gaps, [&](const Json& g, std::size_t) {
      s.gapsMs.push_back(static_cast<std::int32_t>(Int(g, 0, std::numeric_limits<std::int32_t>::max())));
    });
  });
  WithinIndex(kCells, [&] { ReadCells(a[kCells], s); });
  if (a.size() > kSessionFields)
    WithinIndex(kSessionFields, [&] { ReadFixed(a[kSessionFields], s.nextDayMicros, 0, kMaxMicros); });
  // Needs the cells read first, as it compares with their revenue. If a format earned 300 on one
  // network and 200 on the other, up to 500 may have been paid after midnight. Without the
  // fifteenth element the amounts are as SessionRow starts them.
  for (int f = 0; f < kFormats; ++f)
    if (s.nextDayMicros[f] > s.revenueMicros[f][0] + s.revenueMicros[f][1])
      Fail("more paid after midnight than the session's revenue");
  return s;
}

// `index` is the player expected at this place, and `days` bounds the day fields below.
PlayerRow ReadPlayer(const Json& v, std::uint64_t index, int days) {
  const auto& o = Object(v, {"player", "tier", "install_ms", "chapters", "thresholds", "sessions"});
  PlayerRow p;
  p.index = Within("player", [&] { return Unsigned(Field(o, "player")); });
  // Ties each row to its place in the block, so a skipped, repeated or swapped player is refused.
  if (p.index != index) FailAt("player", fmt::format("expected player {}", index));
  p.tier = Within("tier", [&] { return SmallInt(Field(o, "tier"), 0, 255); });
  // With a run of 30 days the latest install accepted is 396 days in.
  p.installMs = Within("install_ms", [&] { return Int(Field(o, "install_ms"), 0, (days + 366) * kDayMs); });
  // -1 is accepted beside the run's days: for 30 days the range is -1 to 29.
  Within("chapters", [&] { ReadFixed(Field(o, "chapters"), p.chapterWonOn, -1, days - 1); });
  Within("thresholds", [&] {
    // At most kThresholds entries; a shorter list is accepted and kept at its own length.
    Each(Array(Field(o, "thresholds"), 0, kThresholds),
         [&](const Json& e, std::size_t) { p.thresholdFiredOn.push_back(SmallInt(e, -1, days - 1)); });
  });
  Within("sessions", [&] {
    const auto& sessions = Array(Field(o, "sessions"), 0, kMaxSessions);
    p.sessions.reserve(sessions.size());
    Each(sessions, [&](const Json& e, std::size_t) { p.sessions.push_back(ReadSession(e, days)); });
  });
  return p;
}

// The order of reading matters. Once the keys are checked, format and version come first, so
// another kind of document is named as such. The run comes before the shard, players and arms,
// because the checks on players and arms use its settings and arm names.
Part ReadPartJson(const Json& v) {
  const auto& o = Object(v, {"format", "version", "commit", "shard", "players", "run", "arms"});
  Within("format", [&] {
    if (Text(Field(o, "format"), kMaxText) != kFormat) Fail(fmt::format("expected \"{}\"", kFormat));
  });
  Within("version", [&] {
    if (Int(Field(o, "version"), 0, std::numeric_limits<int>::max()) != kVersion)
      Fail(fmt::format("this build reads version {} only", kVersion));
  });
  Part part;
  part.commit = Within("commit", [&] { return Text(Field(o, "commit"), kMaxText); });
  part.run = Within("run", [&] { return ReadRun(Field(o, "run")); });
  Within("shard", [&] {
    const auto& s = Object(Field(o, "shard"), {"index", "count"});
    // Read before the index, for which it is the upper bound: shard 4 of 3 is refused.
    part.shard.count = Within("count", [&] { return SmallInt(Field(s, "count"), 1, kMaxShards); });
    part.shard.index = Within("index", [&] { return SmallInt(Field(s, "index"), 1, part.shard.count); });
  });
  Within("players", [&] {
    const auto& b = Object(Field(o, "players"), {"first", "count"});
    const std::uint64_t players = part.run.settings.players;
    part.block.first = Within("first", [&] { return Unsigned(Field(b, "first")); });
    part.block.count = Within("count", [&] { return Unsigned(Field(b, "count")); });
    // Subtracting avoids first + count, which could wrap around 64 bits, and the test of `first`
    // keeps the subtraction from going below zero. In a fleet of 100, 20 players from player 90
    // are refused, as only 10 remain.
    if (part.block.first > players || part.block.count > players - part.block.first)
      Fail(fmt::format("{} players from player {} are not players of a fleet of {}", part.block.count,
                       part.block.first, players));
  });
  // A run without arms yields one empty name, so its part still holds one entry under "arms",
  // named "".
  const std::vector<std::string> names = part.run.ArmNames();
  Within("arms", [&] {
    const auto& arms = Array(Field(o, "arms"), names.size(), names.size());
    Each(arms, [&](const Json& e, std::size_t i) {
      const auto& arm = Object(e, {"name", "rows"});
      ArmRows rows;
      rows.name = Within("name", [&] { return Text(Field(arm, "name"), kMaxText); });
      // Arms are matched by position, so the same names in another order are refused.
      if (rows.name != names[i]) FailAt("name", fmt::format("expected {}", Quoted(names[i])));
      Within("rows", [&] {
        // Exactly one row for each player of the block, whose size has been checked against the
        // fleet above.
        const auto& players = Array(Field(arm, "rows"), part.block.count, part.block.count);
        Each(players, [&](const Json& p, std::size_t k) {
          rows.rows.Add(ReadPlayer(p, part.block.first + k, part.run.settings.days));
        });
      });
      part.arms.push_back(std::move(rows));
    });
  });
  return part;
}

// Returns "" for equal values, otherwise text such as "--days 30, not 14", with this record's
// value first.
template <typename T>
std::string Differs(const char* what, const T& mine, const T& theirs) {
  return mine == theirs ? "" : fmt::format("{} {}, not {}", what, mine, theirs);
}

// Joins option, path and digest of each input, so files with the same path but different content
// give different texts.
std::string InputsText(const std::vector<RunInput>& inputs) {
  std::string text;
  for (const RunInput& in : inputs)
    text += fmt::format("{}{} {} ({})", text.empty() ? "" : ", ", in.option, in.path, in.digest);
  return text.empty() ? "none" : text;
}

std::string ArmsText(const std::vector<std::string>& arms) {
  std::string text;
  for (const std::string& arm : arms) text += (text.empty() ? "" : " ") + arm;
  return text.empty() ? "none" : text;
}

}  // namespace

// Compares the same fields as DifferenceFrom. A field added to the record needs a place in both,
// and in RunJson and ReadRun, for parts to carry and compare it.
bool RunRecord::operator==(const RunRecord& o) const {
  return settings.players == o.settings.players && settings.days == o.settings.days &&
         settings.seed == o.settings.seed && settings.installsOverDays == o.settings.installsOverDays &&
         frameRate == o.frameRate && inputs == o.inputs && arms == o.arms;
}

std::string RunRecord::DifferenceFrom(const RunRecord& o) const {
  // The seven texts are built before the loop starts; their order decides which difference is told
  // when there are several. With both days and seed different, the days are reported.
  for (std::string d :
       {Differs("--players", settings.players, o.settings.players),
        Differs("--days", settings.days, o.settings.days), Differs("--seed", settings.seed, o.settings.seed),
        Differs("--installs-over", settings.installsOverDays, o.settings.installsOverDays),
        Differs("--frame-rate", frameRate, o.frameRate),
        Differs("inputs", InputsText(inputs), InputsText(o.inputs)),
        Differs("arms", ArmsText(arms), ArmsText(o.arms))})
    if (!d.empty()) return d;
  return "";
}

std::vector<std::string> RunRecord::ArmNames() const {
  if (arms.empty()) return {""};
  std::vector<std::string> names;
  // Keeps what stands before the first '=': "b=faster.json" gives "b". Without one, find returns
  // npos and substr keeps the whole text.
  for (const std::string& arm : arms) names.push_back(arm.substr(0, arm.find('=')));
  return names;
}

// The 64-bit FNV-1a hash, as its prefix says: each byte is mixed in before the multiplication,
// whose unsigned overflow wraps by definition. Reading bytes as unsigned char keeps those above
// 127 from being sign-extended. The fixed 16 digits keep leading zeros, so digests can be compared
// as text.
std::string ContentDigest(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return fmt::format("fnv1a64:{:016x}", hash);
}

// The keys at each level must match those ReadPartJson asks for. Line breaks stand only between
// JSON tokens, so they do not affect reading.
std::string PartText(const Part& part) {
  fmt::memory_buffer out;
  auto it = std::back_inserter(out);
  fmt::format_to(it,
                 "{{\"format\":\"{}\",\"version\":{},\"commit\":{},\n\"shard\":{{\"index\":{},\"count\":{}}},"
                 "\"players\":{{\"first\":{},\"count\":{}}},\n\"run\":{},\n\"arms\":[",
                 kFormat, kVersion, Quoted(part.commit), part.shard.index, part.shard.count, part.block.first,
                 part.block.count, RunJson(part.run).dump(-1, ' ', false, Json::error_handler_t::replace));
  for (std::size_t a = 0; a < part.arms.size(); ++a) {
    // The "]}" that closes an arm is written at the start of the next one; the last arm is closed
    // after the loop.
    fmt::format_to(it, "{}{{\"name\":{},\"rows\":[", a ? "]},\n" : "\n", Quoted(part.arms[a].name));
    const auto& rows = part.arms[a].rows.rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      out.append(std::string_view(i ? ",\n" : "\n"));
      WritePlayer(out, rows[i]);
    }
  }
  // Without arms, "]}" closes the arms list and the whole part. With arms, another "]}" comes
  // first, for the last arm's rows and the arm itself.
  out.append(std::string_view(part.arms.empty() ? "]}\n" : "\n]}\n]}\n"));
  return fmt::to_string(out);
}

// The result has either a part or an error text. Failures while the parsed tree is read are caught
// here, so callers test reading.part.
PartReading ReadPart(std::string_view text) {
  PartReading reading;
  const platform::BoundedJson json = platform::ReadBoundedJson(text, {kMaxPartBytes, kMaxPartDepth});
  if (!json.ok()) {
    reading.error = json.error;
    return reading;
  }
  try {
    reading.part = ReadPartJson(json.value);
  } catch (const PartError& e) {
    // Gives messages such as "arms[0].rows[3].tier: expected an integer from 0 to 255". The path
    // is empty when the top level itself is at fault.
    reading.error = e.path.empty() ? e.message : e.path + ": " + e.message;
  } catch (const std::exception& e) {  // out of memory
    reading.error = e.what();
  }
  return reading;
}

Part ReadPartFile(const std::filesystem::path& path) {
  std::error_code error;
  // The overload with an error code reports a failure without throwing, so the message below can
  // name the path.
  const auto size = std::filesystem::file_size(path, error);
  if (error)
    throw std::invalid_argument(path.string() + ": cannot read the part file (" + error.message() + ")");
  // Checked before the string of that size is allocated, so an oversized file costs no memory.
  if (size > kMaxPartBytes)
    throw std::invalid_argument(
        fmt::format("{}: the part file is larger than {} bytes", path.string(), kMaxPartBytes));
  // Binary mode keeps line ends untranslated, so the bytes read match the size measured above.
  std::ifstream in(path, std::ios::binary);
  std::string text(size, '\0');
  // A file that became shorter since it was measured makes read fail, so no zero-filled tail
  // reaches the parser.
  if (!in || !in.read(text.data(), static_cast<std::streamsize>(size)))
    throw std::invalid_argument(path.string() + ": cannot read the part file");
  PartReading reading = ReadPart(text);
  if (!reading.part) throw std::invalid_argument(path.string() + ": not a part of a fleet: " + reading.error);
  // The part lives inside `reading`, so a plain return would copy its rows; the move hands them
  // over.
  return std::move(*reading.part);
}

}  // namespace fleet
