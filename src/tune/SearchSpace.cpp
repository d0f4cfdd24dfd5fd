/*
 * Turns the text of a search space into knobs, an objective and constraints, and reports what is
 * wrong with it by path and line. Reading does not stop at the first problem: sections add their
 * findings to one list, and the space is handed out just when that list is empty. The lines come
 * from a separate pass over the raw text, because the parsed JSON no longer has them. A second
 * check compares the knobs with the base ad configuration and needs a space that has already been
 * read.
 */
#include "tune/SearchSpace.h"

#include <fmt/core.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "platform/BoundedJson.h"
#include "quintara/config/JsonPositions.h"

namespace tune {

namespace {

using nlohmann::json;
using Keys = quintara::config::JsonPositions::Keys;

// Limits on the document's size (1 MiB) and nesting. The depth limit goes to the parser and to the
// position index alike, so both work to the same bound.
constexpr std::size_t kMaxBytes = 1 << 20;
constexpr std::size_t kMaxDepth = 8;
// A range may not make more values than this: the space is searched, not listed.
constexpr std::size_t kMaxValuesPerKnob = 10000;

// A figure's name in the document, and whether it is measured on a cohort day or over the whole
// run.
struct FigureKind {
  const char* name;
  bool hasDay;
};

// The reader's checks and its error messages both draw on this table, so a figure added here is
// accepted and listed at once.
const FigureKind kFigures[] = {
    {"revenue_per_install", true},
    {"retention", true},
    {"arpdau", false},
    {"interstitials_per_session", false},
    {"full_screen_per_session", false},
    {"median_seconds_between_full_screen", false},
    {"rewarded_completion", false},
};

// Returns a pointer into the static table, which stays valid for the whole run, or null for an
// unknown name.
const FigureKind* FindFigure(std::string_view name) {
  for (const FigureKind& f : kFigures)
    if (name == f.name) return &f;
  return nullptr;
}

// The line on which each element of the top-level array `key` starts: the space's lists of knobs
// and constraints are arrays, whose members the key index does not reach.
std::vector<int> ElementLines(std::string_view text, std::string_view key) {
  std::vector<int> lines;
  const std::string quoted = fmt::format("\"{}\"", key);
  std::size_t at = text.find(quoted);
  if (at == std::string_view::npos) return lines;
  at = text.find('[', at + quoted.size());
  if (at == std::string_view::npos) return lines;
  // Lines count from 1, and the newlines before the bracket are added up front so that the loop
  // has only to count on from there.
  int line =
      1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
  // Depth 0 is the inside of the array itself; commas and brackets deeper down belong to an
  // element and must not start a new one.
  int depth = 0;
  bool inString = false, escaped = false, expectElement = true;
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    const char c = text[i];
    // Counted before any character is skipped, so blank lines move the number too.
    if (c == '\n') ++line;
    if (inString) {
      escaped = !escaped && c == '\\';
      if (c == '"' && !escaped) inString = false;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (depth == 0 && c == ']') break;
    if (depth == 0 && c == ',') {
      expectElement = true;
      continue;
    }
    // The first character after the bracket or a comma starts an element. This has to run before
    // the depth changes below, or an element that opens with a brace would never be seen at depth
    // 0.
    if (depth == 0 && expectElement) {
      lines.push_back(line);
      expectElement = false;
    }
    if (c == '"') inString = true;
    if (c == '{' || c == '[') ++depth;
    if (c == '}' || c == ']') --depth;
  }
  return lines;
}

// Walks the parsed document and fills a space and a list of findings side by side. Read and Fail
// move the result out, so a reader serves for one document.
class Reader {
 public:
  // The positions are taken from the raw text before it is parsed, so lines are at hand when the
  // walk starts.
  explicit Reader(std::string_view text)
      : positions_(quintara::config::JsonPositions::Index(text, kMaxDepth)),
        knobLines_(ElementLines(text, "knobs")),
        constraintLines_(ElementLines(text, "constraints")) {}

  // Goes through the keys in the document and reports unknown ones, so a misspelt section is not
  // silently ignored.
  SearchSpaceReading Read(const json& doc) {
    if (!doc.is_object()) return Fail("", 0, "the document must be a JSON object");
    for (const auto& [key, value] : doc.items()) {
      if (key == "base")
        ReadBase(value);
      else if (key == "knobs")
        ReadKnobs(value);
      else if (key == "objective")
        ReadObjective(value);
      else if (key == "constraints")
        ReadConstraints(value);
      else
        Add(key, Line({key}), "unknown key (expected base, knobs, objective, constraints)");
    }
    // Reported when nothing else is wrong, since a knob rejected for its own fault also leaves the
    // list empty and has its finding already.
    if (space_.knobs.empty() && reading_.findings.empty())
      Add("knobs", Line({"knobs"}), "no knob: a search needs at least one");
    // With any finding at all the space stays unset, so callers never get a partly read one. That
    // lets the section readers below store incomplete values after reporting them.
    if (reading_.findings.empty()) reading_.space = space_;
    return std::move(reading_);
  }

  SearchSpaceReading Fail(const std::string& path, int line, const std::string& message) {
    Add(path, line, message);
    return std::move(reading_);
  }

 private:
  void Add(const std::string& path, int line, const std::string& message) {
    reading_.findings.push_back({path, line, message});
  }
  [[nodiscard]] int Line(const Keys& keys) const { return positions_.LineOf(keys); }
  // The line of element i, or the line of the array's key when the text scan found fewer elements.
  static int ElementLine(const std::vector<int>& lines, std::size_t i, int fallback) {
    return i < lines.size() ? lines[i] : fallback;
  }

  // Both file names are optional here; a key that is absent leaves its field untouched.
  void ReadBase(const json& base) {
    if (!base.is_object())
      return Add("base", Line({"base"}), "must be an object {\"ads\": FILE, \"remote\": FILE}");
    for (const auto& [key, value] : base.items()) {
      const std::string path = "base." + key;
      // Points at the field that the key fills; null marks an unknown key.
      std::string* slot = key == "ads" ? &space_.baseAds : key == "remote" ? &space_.baseRemote : nullptr;
      if (!slot) {
        Add(path, Line({"base", key}), "unknown key (expected ads, remote)");
      } else if (!value.is_string() || value.get<std::string>().empty()) {
        Add(path, Line({"base", key}), "must name a file");
      } else {
        *slot = value.get<std::string>();
      }
    }
  }

  void ReadKnobs(const json& knobs) {
    if (!knobs.is_array()) return Add("knobs", Line({"knobs"}), "must be an array of knobs");
    std::set<std::string> seen;
    for (std::size_t i = 0; i < knobs.size(); ++i) {
      const std::string path = fmt::format("knobs[{}]", i);
      const int line = ElementLine(knobLines_, i, Line({"knobs"}));
      // ReadKnob reports problems through the shared list and returns a knob in any case. A longer
      // list afterwards means that this knob is faulty and is not kept.
      const std::size_t before = reading_.findings.size();
      Knob knob = ReadKnob(knobs[i], path, line);
      if (reading_.findings.size() != before) continue;
      // Names include the target, so the same path may be set once in the ad configuration and
      // once as a remote key, but not twice in one of them.
      if (!seen.insert(knob.Name()).second) {
        Add(path, line, fmt::format("{} is set by an earlier knob too", knob.Name()));
        continue;
      }
      space_.knobs.push_back(std::move(knob));
    }
  }

  // Reads the target first, then the one form that gives the values. An early return leaves the
  // knob incomplete, which the caller detects by the finding.
  Knob ReadKnob(const json& k, const std::string& path, int line) {
    Knob knob;
    if (!k.is_object()) {
      Add(path, line,
          "must be an object: {\"ads\": PATH} or {\"remote\": KEY}, with a range, values or type");
      return knob;
    }
    const bool ads = k.contains("ads"), remote = k.contains("remote");
    // Equal flags mean that both were given or neither was.
    if (ads == remote) {
      Add(path, line,
          "names exactly one of \"ads\" (a path into the ad configuration) or \"remote\" (a key)");
      return knob;
    }
    knob.target = ads ? KnobTarget::Ads : KnobTarget::Remote;
    const json& where = k.at(ads ? "ads" : "remote");
    // The type is tested first, because reading a non-string as text would throw. The dot tests
    // refuse paths with an empty key in them, such as ".a", "a." or "a..b".
    if (!where.is_string() || where.get<std::string>().empty() || where.get<std::string>().front() == '.' ||
        where.get<std::string>().back() == '.' || where.get<std::string>().find("..") != std::string::npos) {
      Add(path + (ads ? ".ads" : ".remote"), line,
          "must be a dotted path of keys, e.g. Configs.Config.SDK_adTimerInter");
      return knob;
    }
    knob.path = where.get<std::string>();
    // Unknown keys are reported without a return, so the values are still checked and the user
    // sees all problems in one go.
    for (const auto& [key, value] : k.items())
      if (key != "ads" && key != "remote" && key != "min" && key != "max" && key != "step" &&
          key != "values" && key != "type")
        Add(path + "." + key, line, "unknown key (expected min, max, step, values or type)");
    // Any one of the three keys marks a range; ReadRange then reports the one that is missing.
    const bool range = k.contains("min") || k.contains("max") || k.contains("step");
    const bool list = k.contains("values");
    const bool boolean = k.contains("type");
    // The three forms exclude one another, so the sum must be exactly 1: 0 means no values were
    // given, 2 or 3 that the forms compete.
    if (static_cast<int>(range) + static_cast<int>(list) + static_cast<int>(boolean) != 1) {
      Add(path, line, "gives one of: min, max and step; values; or \"type\": \"bool\"");
      return knob;
    }
    if (range) ReadRange(k, path, line, knob);
    if (list) ReadValues(k.at("values"), path + ".values", line, knob);
    if (boolean) {
      if (k.at("type") != "bool")
        Add(path + ".type", line, "the only type is \"bool\" (false and true)");
      else
        knob.values = {false, true};
    }
    return knob;
  }

  // Lists the values from min upward in steps. Max is included when a step lands on it: 0 to 10 by
  // 4 gives 0, 4 and 8.
  void ReadRange(const json& k, const std::string& path, int line, Knob& knob) {
    for (const char* key : {"min", "max", "step"})
      if (!k.contains(key) || !k.at(key).is_number()) {
        Add(path + "." + key, line, "a range needs min, max and step, each a number");
        return;
      }
    const double min = k.at("min").get<double>(), max = k.at("max").get<double>(),
                 step = k.at("step").get<double>();
    if (!(step > 0)) return Add(path + ".step", line, "must be above 0");
    if (!(max >= min)) return Add(path + ".max", line, "must be at least min");
    // The small slack makes up for rounding: 0.3 / 0.1 comes out just under 3, and without it a
    // range from 0 to 0.3 would lose its last value. With it the count is 4.
    const double count = std::floor((max - min) / step + 1e-9) + 1;
    // Compared as a double, before the cast to int below, which a huge count would overflow.
    if (count > static_cast<double>(kMaxValuesPerKnob))
      return Add(path + ".step", line,
                 fmt::format("makes {:.0f} values; at most {}", count, kMaxValuesPerKnob));
    // The values are whole numbers when all three bounds are written as whole numbers; a step of
    // 1.0 makes them floating point. CheckAgainstBase relies on this difference.
    const bool integers = k.at("min").is_number_integer() && k.at("max").is_number_integer() &&
                          k.at("step").is_number_integer();
    for (int i = 0; i < static_cast<int>(count); ++i) {
      // Computed from the index and not by repeated adding, so errors do not build up. Rounding to
      // nine decimals then turns 0.30000000000000004 into 0.3.
      const double v = min + step * i;
      if (integers)
        knob.values.emplace_back(static_cast<std::int64_t>(std::llround(v)));
      else
        knob.values.emplace_back(std::round(v * 1e9) / 1e9);
    }
  }

  // Takes over a listed set of values in the order given. It stops at the first problem, and the
  // caller drops the knob with what was already added.
  void ReadValues(const json& values, const std::string& path, int line, Knob& knob) {
    if (!values.is_array() || values.empty()) return Add(path, line, "must be a non-empty array of values");
    if (values.size() > kMaxValuesPerKnob)
      return Add(path, line, fmt::format("holds {} values; at most {}", values.size(), kMaxValuesPerKnob));
    std::set<std::string> seen;
    for (const json& v : values) {
      if (!v.is_number() && !v.is_boolean() && !v.is_string())
        return Add(path, line, "each value is a number, a boolean or a text");
      // JSON stores whole and fractional numbers as different types, so numbers are allowed to
      // mix; otherwise the types must match the first value's.
      if (v.type() != values.front().type() && !(v.is_number() && values.front().is_number()))
        return Add(path, line, "every value is of one kind");
      // Values are compared by their written form, in which 1 and 1.0 differ.
      if (!seen.insert(v.dump()).second) return Add(path, line, fmt::format("{} is listed twice", v.dump()));
      knob.values.push_back(v);
    }
  }

  // Shared by the objective and the constraints, which name the figure under different keys. On a
  // problem it returns what it has so far, and the finding keeps the space from being handed out.
  FigureRef ReadFigure(const json& o, const std::string& path, int line, const char* key) {
    FigureRef ref;
    if (!o.contains(key) || !o.at(key).is_string()) {
      Add(path + "." + key, line, fmt::format("names a figure ({})", fmt::join(KnownFigures(), ", ")));
      return ref;
    }
    ref.figure = o.at(key).get<std::string>();
    const FigureKind* kind = FindFigure(ref.figure);
    if (!kind) {
      Add(path + "." + key, line,
          fmt::format("unknown figure {} (known: {})", ref.figure, fmt::join(KnownFigures(), ", ")));
      return ref;
    }
    // The day is optional; when it is absent the reference keeps its initial day.
    if (o.contains("day")) {
      const json& day = o.at("day");
      if (!kind->hasDay)
        Add(path + ".day", line, fmt::format("{} is a whole-run figure; it has no day", ref.figure));
      else if (!day.is_number_integer() || day.get<std::int64_t>() < 0 || day.get<std::int64_t>() > 30)
        Add(path + ".day", line, "must be a cohort day from 0 to 30");
      else
        ref.day = static_cast<int>(day.get<std::int64_t>());
    }
    return ref;
  }

  // The objective sits in an object that the position index reaches, so an unknown key is reported
  // on its own line and not on that of the section.
  void ReadObjective(const json& o) {
    const int line = Line({"objective"});
    if (!o.is_object()) return Add("objective", line, "must be an object {\"maximise\": FIGURE, \"day\": N}");
    for (const auto& [key, value] : o.items())
      if (key != "maximise" && key != "day")
        Add("objective." + key, Line({"objective", key}), "unknown key (expected maximise, day)");
    space_.objective = ReadFigure(o, "objective", line, "maximise");
  }

  // Reads the constraints one by one; a faulty one does not keep the rest from being checked.
  void ReadConstraints(const json& list) {
    if (!list.is_array()) return Add("constraints", Line({"constraints"}), "must be an array of constraints");
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string path = fmt::format("constraints[{}]", i);
      const int line = ElementLine(constraintLines_, i, Line({"constraints"}));
      const json& c = list[i];
      if (!c.is_object()) {
        Add(path, line, "must be an object {\"figure\": F, ...}");
        continue;
      }
      Constraint constraint;
      constraint.figure = ReadFigure(c, path, line, "figure");
      // Maps a bound's name in the document to the member that stores it, so the loop below treats
      // the four alike.
      const std::pair<const char*, std::optional<double> Constraint::*> bounds[] = {
          {"min", &Constraint::min},
          {"max", &Constraint::max},
          {"min_vs_base", &Constraint::minVsBase},
          {"max_vs_base", &Constraint::maxVsBase}};
      // Counts the bounds that were actually stored. A constraint without one would restrict
      // nothing and is reported.
      int given = 0;
      for (const auto& [key, value] : c.items()) {
        // ReadFigure has dealt with these two already.
        if (key == "figure" || key == "day") continue;
        bool known = false;
        for (const auto& [name, slot] : bounds)
          if (key == name) {
            known = true;
            if (!value.is_number() || !std::isfinite(value.get<double>()))
              Add(path + "." + key, line, "must be a number");
            else
              constraint.*slot = value.get<double>(), ++given;
          }
        if (!known)
          Add(path + "." + key, line,
              "unknown key (expected figure, day, min, max, min_vs_base, max_vs_base)");
      }
      if (given == 0) Add(path, line, "sets no bound (min, max, min_vs_base or max_vs_base)");
      space_.constraints.push_back(constraint);
    }
  }

  quintara::config::JsonPositions positions_;
  std::vector<int> knobLines_, constraintLines_;
  // Filled while the sections are read and copied into the reading at the end, if nothing was
  // found wrong.
  SearchSpace space_;
  SearchSpaceReading reading_;
};

// The value at a dotted path of object keys, or null when the document lacks it.
const json* At(const json& doc, const std::string& path) {
  // Follows one key per step, so "a.b.c" takes three lookups. The result points into the document
  // and is valid as long as that is.
  const json* at = &doc;
  std::size_t from = 0;
  for (;;) {
    const std::size_t dot = path.find('.', from);
    // At the last key there is no dot, and the oversized length makes substr take the rest of the
    // path.
    const std::string key = path.substr(from, dot - from);
    // Arrays are not entered: a path that leads through one counts as missing.
    if (!at->is_object() || !at->contains(key)) return nullptr;
    at = &at->at(key);
    if (dot == std::string::npos) return at;
    from = dot + 1;
  }
}

}  // namespace

// Identifies a knob by target and path, for instance "remote some_key"; the reader uses it to find
// duplicates.
std::string Knob::Name() const {
  return fmt::format("{} {}", target == KnobTarget::Ads ? "ads" : "remote", path);
}

// False for a name that is not in the table, as in a reference that was never filled.
bool FigureRef::HasDay() const {
  const FigureKind* kind = FindFigure(figure);
  return kind && kind->hasDay;
}

// The day appears for the two figures measured on one; for the others the argument is ignored.
std::string FigureRef::Label(int resolvedDay) const {
  if (figure == "revenue_per_install") return fmt::format("revenue per install at D{}", resolvedDay);
  if (figure == "retention") return fmt::format("D{} retention", resolvedDay);
  if (figure == "arpdau") return "ARPDAU";
  if (figure == "median_seconds_between_full_screen") return "median time between full-screen ads";
  // Names without wording of their own are shown with spaces: "rewarded_completion" becomes
  // "rewarded completion".
  std::string label = figure;
  for (char& c : label)
    if (c == '_') c = ' ';
  return label;
}

// The number of combinations: knobs with 10, 5 and 2 values give 100. A product too large for the
// type is reported as its maximum instead of wrapping round.
std::size_t SearchSpace::Size() const {
  std::size_t size = 1;
  for (const Knob& k : knobs) {
    // Tested by division before multiplying, since a product that has wrapped cannot be recognised
    // afterwards. Dividing needs a knob with at least one value, which the reader ensures for
    // spaces it hands out.
    if (size > std::numeric_limits<std::size_t>::max() / k.values.size())
      return std::numeric_limits<std::size_t>::max();
    size *= k.values.size();
  }
  return size;
}

bool KnownFigure(std::string_view figure) {
  return FindFigure(figure) != nullptr;
}

// The names in the table's order, as the error messages list them.
std::vector<std::string> KnownFigures() {
  std::vector<std::string> names;
  for (const FigureKind& f : kFigures) names.emplace_back(f.name);
  return names;
}

SearchSpaceReading ReadSearchSpace(std::string_view text) {
  Reader reader(text);
  const platform::BoundedJson doc = platform::ReadBoundedJson(text, {kMaxBytes, kMaxDepth});
  // The parser gives the message and the position index the line. When the index has no syntax
  // error to show, the line is 0.
  if (!doc.ok()) {
    const auto positions = quintara::config::JsonPositions::Index(text, kMaxDepth);
    const int line = positions.syntaxError() ? positions.syntaxError()->line : 0;
    return reader.Fail("", line, doc.error);
  }
  return reader.Read(doc.value);
}

// Checks that the ad knobs exist in the base and keep the type found there. Remote knobs are
// skipped. The text must be the one the space was read from, as it supplies the lines.
std::vector<SpaceFinding> CheckAgainstBase(const SearchSpace& space, const json& baseAds,
                                           std::string_view spaceText) {
  std::vector<SpaceFinding> findings;
  // Knob i matches element i of the text, because a space is handed out only if none of its knobs
  // was dropped.
  const std::vector<int> lines = ElementLines(spaceText, "knobs");
  for (std::size_t i = 0; i < space.knobs.size(); ++i) {
    const Knob& knob = space.knobs[i];
    if (knob.target != KnobTarget::Ads) continue;
    const std::string path = fmt::format("knobs[{}].ads", i);
    const int line = i < lines.size() ? lines[i] : 0;
    const json* base = At(baseAds, knob.path);
    if (!base) {
      findings.push_back({path, line, fmt::format("the base ad configuration has no {}", knob.path)});
      continue;
    }
    // The first value can stand for all, since the reader lets a knob hold values of one kind
    // only.
    const json& v = knob.values.front();
    const bool same = (base->is_boolean() && v.is_boolean()) || (base->is_number() && v.is_number()) ||
                      (base->is_string() && v.is_string());
    if (!same)
      findings.push_back(
          {path, line,
           fmt::format("{} is {} in the base; the knob's values are not", knob.path, base->type_name())});
    else if (base->is_number_integer())
      for (const json& value : knob.values)
        if (!value.is_number_integer()) {
          // A whole number in the base asks for whole numbers throughout: with 30 in the base,
          // values of 15 and 22.5 are reported for the 22.5.
          findings.push_back(
              {path, line,
               fmt::format("{} is a whole number in the base; {} is not", knob.path, value.dump())});
          // One finding per knob is enough; a fractional step would otherwise repeat it for nearly
          // all values.
          break;
        }
  }
  return findings;
}

}  // namespace tune
