/*
 * Reads a population document into a `Population` and computes the retention curve from it. The
 * text is parsed under limits of size and depth, then one `Reader` walks the sections, writing
 * accepted values over the defaults and collecting findings instead of stopping at the first.
 * Checks that span several fields run after all the sections, on the merged result. The population
 * is handed out only when no finding is an error; unknown keys are reported but do not block it.
 */
#include "fleet/life/Population.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/BoundedJson.h"
#include "quintara/config/AdConfigCheck.h"
#include "quintara/config/JsonPositions.h"

namespace fleet {

namespace {

using nlohmann::json;
using Keys = quintara::config::JsonPositions::Keys;

constexpr std::size_t kMaxBytes = kMaxPopulationBytes;
constexpr std::size_t kMaxDepth = 8;

// A number field of a section: where it is read from, where it goes and the range it must lie in.
struct NumberField {
  const char* section;
  const char* key;
  double Population::*field;
  double min, max;
};

// Both the reading and the name suggestions run off this table, so a new number in a section named
// here needs only a row. A section outside the table must also be added to `kSections`, or it will
// never be suggested for a misspelt name. The bounds are inclusive.
const NumberField kNumbers[] = {
    {"connection", "offline_share", &Population::offlineShare, 0, 1},
    {"connection", "drops_per_hour", &Population::dropsPerHour, 0, 60},
    {"retention", "d1", &Population::d1, 0, 1},
    {"retention", "d7", &Population::d7, 0, 1},
    {"retention", "d30", &Population::d30, 0, 1},
    {"sessions", "per_day", &Population::sessionsPerDay, 1, 50},
    {"sessions", "minutes", &Population::sessionMinutes, 0.1, 600},
    {"sessions", "spread", &Population::sessionSpread, 0, 3},
    {"play", "pace", &Population::pace, 1, 20},
    {"play", "pace_spread", &Population::paceSpread, 0, 3},
    {"play", "skill", &Population::skill, 0.05, 1},
    {"behaviour", "take_rewarded", &Population::takeRewarded, 0, 1},
    {"behaviour", "watch_to_end", &Population::watchToEnd, 0, 1},
    {"behaviour", "tap_ads", &Population::tapAds, 0, 1},
    {"behaviour", "buy_looks", &Population::buyLooks, 0, 1},
    {"fatigue", "strength", &Population::fatigueStrength, 0, 1},
};

// Good for one document: `Read` and `Fail` both move the findings out, so a reader must not be
// used again afterwards.
class Reader {
 public:
  explicit Reader(std::string_view text)
      : positions_(quintara::config::JsonPositions::Index(text, kMaxDepth)) {}

  PopulationReading Read(const json& doc) {
    if (!doc.is_object()) return Fail("", "the document must be a JSON object");
    // The JSON library iterates an object by sorted key, so findings follow the alphabet of the
    // sections and not their order in the text.
    for (const auto& [section, value] : doc.items()) ReadSection(section, value);
    // These two need every section merged first. They also cover defaults: a document that sets
    // only d1 to 0.05 is refused, because the default d7 of 0.10 is then above it.
    CheckShares();
    CheckRetention();
    if (reading_.errors() == 0) reading_.population = population_;
    return std::move(reading_);
  }

  PopulationReading Fail(const std::string& path, const std::string& message) {
    Add(true, path, message);
    return std::move(reading_);
  }

 private:
  void Add(bool error, const std::string& path, const std::string& message) {
    Keys keys;
    for (std::size_t from = 0; !path.empty();) {
      const std::size_t dot = path.find('.', from);
      keys.push_back(path.substr(from, dot - from));
      if (dot == std::string::npos) break;
      from = dot + 1;
    }
    reading_.findings.push_back({error, path, path.empty() ? 0 : positions_.LineOf(keys), message});
  }

  void ReadSection(const std::string& section, const json& value) {
    if (section == "tiers") return ReadTiers(value);
    if (section == "devices") return ReadDevices(value);
    if (section == "hours") return ReadHours(value);
    // The one switch among the number sections is read here, ahead of the table. If "fatigue" is
    // not an object, this is passed over and the object check below reports it.
    if (section == "fatigue" && value.is_object() && value.contains("enabled")) {
      if (value["enabled"].is_boolean())
        population_.fatigue = value["enabled"].get<bool>();
      else
        Add(true, "fatigue.enabled", "expected true or false");
    }
    std::vector<std::string_view> names;
    for (const NumberField& f : kNumbers)
      if (section == f.section) names.push_back(f.key);
    // Added by hand because it has no row in the table; it lets a misspelt "enabled" get a
    // suggestion.
    if (section == "fatigue") names.push_back("enabled");
    // No names means that no table row has this section, so the whole section is skipped with a
    // warning.
    if (names.empty()) return Unknown(section, section, kSections);
    if (!value.is_object()) return Add(true, section, "expected an object");
    for (const auto& [key, v] : value.items()) {
      const std::string path = section + "." + key;
      const NumberField* f = FindNumber(section, key);
      if (f != nullptr)
        ReadNumber(path, v, f->min, f->max, population_.*(f->field));
      else if (!(section == "fatigue" && key == "enabled"))
        Unknown(path, key, names);
    }
  }

  static const NumberField* FindNumber(const std::string& section, const std::string& key) {
    for (const NumberField& f : kNumbers)
      if (section == f.section && key == f.key) return &f;
    return nullptr;
  }

  void Unknown(const std::string& path, const std::string& key, std::span<const std::string_view> names) {
    const std::string_view nearest = quintara::config::NearestName(key, names);
    Add(false, path,
        nearest.empty() ? "unknown key ignored"
                        : fmt::format("unknown key ignored; did you mean {}?", nearest));
  }

  // Writes `out` only when the value is accepted; otherwise the field keeps its default and the
  // recorded error withholds the population.
  bool ReadNumber(const std::string& path, const json& v, double min, double max, double& out) {
    if (!v.is_number()) {
      Add(true, path, "expected a number");
      return false;
    }
    const double x = v.get<double>();
    // NaN compares false with both bounds, so the range test alone would let it through.
    if (!std::isfinite(x) || x < min || x > max) {
      Add(true, path, fmt::format("{:g} is outside {:g} to {:g}", x, min, max));
      return false;
    }
    out = x;
    return true;
  }

  // The list replaces the default one as a whole and is not merged with it: a document with one
  // tier has one tier, whose share must then be 1. A faulty item is reported and the others are
  // still read, so one pass finds the errors of the whole list.
  template <class Item, class Fill>
  void ReadList(const std::string& section, const json& value, std::vector<Item>& out, Fill fill) {
    if (!value.is_array() || value.empty()) return Add(true, section, "expected a non-empty list");
    std::vector<Item> items;
    for (std::size_t i = 0; i < value.size(); ++i) {
      const std::string path = fmt::format("{}.{}", section, i);
      if (!value[i].is_object()) {
        Add(true, path, "expected an object");
        continue;
      }
      Item item;
      fill(path, value[i], item);
      items.push_back(item);
    }
    out = std::move(items);
  }

  void ReadTiers(const json& value) {
    ReadList("tiers", value, population_.tiers,
             [&](const std::string& path, const json& o, Population::Tier& t) {
               static constexpr std::string_view names[] = {"name", "share", "ecpm", "fill"};
               for (const auto& [key, v] : o.items()) {
                 const std::string at = path + "." + key;
                 if (key == "name") {
                   if (v.is_string())
                     t.name = v.get<std::string>();
                   else
                     Add(true, at, "expected a text");
                 } else if (key == "share") {
                   ReadNumber(at, v, 0, 1, t.share);
                 } else if (key == "ecpm") {
                   ReadNumber(at, v, 0.001, 1000, t.ecpm);
                 } else if (key == "fill") {
                   ReadNumber(at, v, 0, 1, t.fill);
                 } else {
                   Unknown(at, key, names);
                 }
               }
               // An unnamed tier takes its index, counted from 0, so the first one, "tiers.0", is
               // named "tier0".
               if (t.name.empty()) t.name = "tier" + path.substr(path.rfind('.') + 1);
             });
  }

  void ReadDevices(const json& value) {
    ReadList("devices", value, population_.devices,
             [&](const std::string& path, const json& o, Population::Device& d) {
               static constexpr std::string_view names[] = {"memory_mb", "share"};
               for (const auto& [key, v] : o.items()) {
                 const std::string at = path + "." + key;
                 // `ReadNumber` writes a double while the field is an int, hence the detour; a
                 // fraction is cut off, so 3072.9 becomes 3072. The range check comes first, which
                 // keeps the cast within an int.
                 double mb = d.memoryMb;
                 if (key == "memory_mb") {
                   if (ReadNumber(at, v, 256, 65536, mb)) d.memoryMb = static_cast<int>(mb);
                 } else if (key == "share") {
                   ReadNumber(at, v, 0, 1, d.share);
                 } else {
                   Unknown(at, key, names);
                 }
               }
             });
  }

  void ReadHours(const json& value) {
    if (!value.is_array() || value.size() != 24) return Add(true, "hours", "expected a list of 24 weights");
    double sum = 0;
    for (std::size_t h = 0; h < 24; ++h) {
      ReadNumber(fmt::format("hours.{}", h), value[h], 0, 1e6, population_.hours[h]);
      // A refused weight adds its default to the sum; the error already recorded still withholds
      // the population.
      sum += population_.hours[h];
    }
    if (sum <= 0) Add(true, "hours", "the weights must not all be 0");
  }

  void CheckShares() {
    auto check = [&](const char* section, double sum) {
      // Decimal shares such as 0.1 have no exact binary form, so their sum can miss 1 by a
      // rounding error; an exact comparison would refuse valid lists.
      if (std::abs(sum - 1) > 1e-6) Add(true, section, fmt::format("the shares add up to {:g}, not 1", sum));
    };
    double tiers = 0, devices = 0;
    for (const auto& t : population_.tiers) tiers += t.share;
    for (const auto& d : population_.devices) devices += d.share;
    check("tiers", tiers);
    check("devices", devices);
  }

  void CheckRetention() {
    const Population& p = population_;
    if (p.d7 > p.d1 || p.d30 > p.d7)
      Add(true, "retention",
          fmt::format("retention must not rise: d1 {:g}, d7 {:g}, d30 {:g}", p.d1, p.d7, p.d30));
  }

  static constexpr std::string_view kSections[] = {
      "tiers", "devices", "connection", "retention", "sessions", "play", "behaviour", "fatigue", "hours"};

  quintara::config::JsonPositions positions_;
  Population population_;
  PopulationReading reading_;
};

}  // namespace

// Interpolates between the two known days around `day`. With the defaults, day 3 lies ln 3 / ln 7
// = 0.565 of the way from day 1 to day 7, giving 0.30 * (0.10 / 0.30)^0.565, about 0.161.
double Population::RetentionOn(int day) const {
  if (day <= 0) return 1;
  const double xs[] = {1, 7, 30};
  const double ys[] = {d1, d7, d30};
  // Must come before the segment is chosen: from here on `day` is below 30, so `i + 1` is at most
  // 2.
  if (day >= 30) return d30;
  const int i = day < 7 ? 0 : 1;
  // The logarithm of 0 is minus infinity, so a segment that ends at 0 cannot use the curve. It
  // keeps its starting day and is 0 after it: with d30 at 0, day 7 returns d7 and days 8 to 29
  // return 0. Since retention never rises in a population that was read, this also covers a
  // segment starting at 0.
  if (ys[i + 1] <= 0) return day == xs[i] ? ys[i] : 0;
  // A power curve through the two points: straight in log-log.
  const double t = (std::log(day) - std::log(xs[i])) / (std::log(xs[i + 1]) - std::log(xs[i]));
  return std::exp(std::log(ys[i]) + t * (std::log(ys[i + 1]) - std::log(ys[i])));
}

int PopulationReading::errors() const {
  return static_cast<int>(
      std::count_if(findings.begin(), findings.end(), [](const auto& f) { return f.error; }));
}

PopulationReading ReadPopulation(std::string_view text) {
  Reader reader(text);
  platform::BoundedJson read = platform::ReadBoundedJson(text, {kMaxBytes, kMaxDepth});
  if (read.refusal == platform::BoundedJson::Refusal::NotJson) {
    auto positions = quintara::config::JsonPositions::Index(text, kMaxDepth);
    const auto& e = positions.syntaxError();
    PopulationReading r;
    r.findings.push_back({true, "", e ? e->line : 1,
                          e ? fmt::format("not JSON: column {}: {}", e->column, e->message) : "not JSON"});
    return r;
  }
  if (!read.ok()) return reader.Fail("", read.error);
  return reader.Read(read.value);
}

}  // namespace fleet
