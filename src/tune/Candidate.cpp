/*
 * Turns knob values into the two documents of a candidate. Build looks up a grid point's indices
 * in the knobs' value lists, and Make writes the values into copies of the base documents, so the
 * bases stay unchanged and one builder can serve many points. Base goes the other way, reading the
 * values out of the bases and looking for their grid indices.
 */
#include "tune/Candidate.h"

#include <fmt/core.h>
#include <fmt/format.h>

namespace tune {

namespace {

using nlohmann::json;

// Follows a dotted path, "a.b" being key b inside object a. Null when a step is missing or its
// parent is not an object, so the operator[] below never inserts a key.
json* At(json& doc, const std::string& path) {
  json* at = &doc;
  std::size_t from = 0;
  for (;;) {
    const std::size_t dot = path.find('.', from);
    const std::string key = path.substr(from, dot - from);
    if (!at->is_object() || !at->contains(key)) return nullptr;
    at = &(*at)[key];
    if (dot == std::string::npos) return at;
    from = dot + 1;
  }
}

std::string LastKey(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  return dot == std::string::npos ? path : path.substr(dot + 1);
}

// Two knob values are the same when they print the same, numbers compared as numbers (30 and 30.0).
bool Same(const json& a, const json& b) {
  if (a.is_number() && b.is_number()) return a.get<double>() == b.get<double>();
  return a == b;
}

}  // namespace

std::string Candidate::Describe(const SearchSpace& space) const {
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < space.knobs.size() && i < values.size(); ++i)
    parts.push_back(fmt::format("{}={}", LastKey(space.knobs[i].path), values[i].dump()));
  return fmt::format("{}", fmt::join(parts, ", "));
}

CandidateBuilder::CandidateBuilder(const SearchSpace& space, json baseAds, json baseRemote)
    : space_(space), baseAds_(std::move(baseAds)), baseRemote_(std::move(baseRemote)) {
  if (!baseRemote_.is_object()) baseRemote_ = json::object();
}

Candidate CandidateBuilder::Make(std::vector<json> values, std::optional<Point> point) const {
  Candidate c;
  c.point = std::move(point);
  json ads = baseAds_, remote = baseRemote_;
  for (std::size_t i = 0; i < space_.knobs.size(); ++i) {
    const Knob& knob = space_.knobs[i];
    // A remote path is one flat key, dots included, and is added when absent; an ads path is
    // overwritten only where it already exists.
    if (knob.target == KnobTarget::Remote) {
      remote[knob.path] = values[i];
    } else if (json* slot = At(ads, knob.path)) {
      *slot = values[i];
    }
  }
  c.values = std::move(values);
  c.adsConfig = ads.dump(2);
  c.remoteValues = remote.empty() ? std::string() : remote.dump();
  return c;
}

Candidate CandidateBuilder::Build(const Point& point) const {
  std::vector<json> values;
  // at() throws for an index outside the knob's list; a -1 becomes a huge index in the cast and
  // throws too.
  for (std::size_t i = 0; i < space_.knobs.size(); ++i)
    values.push_back(space_.knobs[i].values.at(static_cast<std::size_t>(point[i])));
  return Make(std::move(values), point);
}

Candidate CandidateBuilder::Base() const {
  std::vector<json> values;
  Point point;
  bool onGrid = true;
  for (const Knob& knob : space_.knobs) {
    json ads = baseAds_;
    const json* own = knob.target == KnobTarget::Ads    ? At(ads, knob.path)
                      : baseRemote_.contains(knob.path) ? &baseRemote_.at(knob.path)
                                                        : nullptr;
    const json value = own ? *own : json();
    values.push_back(value);
    int index = -1;
    for (std::size_t v = 0; v < knob.values.size(); ++v)
      if (own && Same(knob.values[v], value)) index = static_cast<int>(v);
    onGrid = onGrid && index >= 0;
    point.push_back(index);
  }
  Candidate c;
  // One knob off the grid drops the whole point, so an index of -1 never leaves this method.
  c.point = onGrid ? std::optional<Point>(point) : std::nullopt;
  c.values = std::move(values);
  c.adsConfig = baseAds_.dump(2);
  c.remoteValues = baseRemote_.empty() ? std::string() : baseRemote_.dump();
  c.base = true;
  return c;
}

}  // namespace tune
