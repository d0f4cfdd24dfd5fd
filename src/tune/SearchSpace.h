#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tune {

// What a knob sets: a value inside the ad configuration document, or a remote configuration value.
enum class KnobTarget { Ads, Remote };

// One thing the search may change, with every value it may take, in order (a range's steps from its
// minimum, a list as written, or false then true).
struct Knob {
  KnobTarget target = KnobTarget::Ads;
  std::string path;  // "Configs.Config.SDK_adTimerInter" (ads), "interAdDelay_Wolf" (remote)
  std::vector<nlohmann::json> values;

  [[nodiscard]] std::string Name() const;  // "ads Configs.Config.SDK_adTimerInter"
};

// A fleet figure the search reads. `day` is a cohort day for the figures that have one (revenue per
// install, retention); none means the longest cohort day the run reaches.
struct FigureRef {
  std::string figure;
  std::optional<int> day;

  [[nodiscard]] bool HasDay() const;
  [[nodiscard]] std::string Label(int resolvedDay) const;  // "revenue per install at D7"
};

// A limit a recommended candidate must keep: on its own figure (`min`, `max`) or on its difference
// from the base (`minVsBase`, `maxVsBase`, in the figure's unit: shares as fractions).
struct Constraint {
  FigureRef figure;
  std::optional<double> min, max, minVsBase, maxVsBase;
};

// What `howl tune` searches: the base configuration, the knobs, what to maximise and what to keep.
struct SearchSpace {
  std::string baseAds;     // the base ad configuration's path; empty for the shipped one
  std::string baseRemote;  // the base remote values' path (key to value); empty for none
  std::vector<Knob> knobs;
  FigureRef objective{"revenue_per_install", std::nullopt};
  std::vector<Constraint> constraints;

  // How many distinct candidates the knobs make (saturates at SIZE_MAX).
  [[nodiscard]] std::size_t Size() const;
};

// The figures a space may name, and whether each has a cohort day.
[[nodiscard]] bool KnownFigure(std::string_view figure);
[[nodiscard]] std::vector<std::string> KnownFigures();

// One thing worth telling the author of a space document, with its place in the text.
struct SpaceFinding {
  std::string path;  // "knobs[1].step"; empty for the whole document
  int line = 0;      // from 1; 0 when it has no place
  std::string message;
};

struct SearchSpaceReading {
  std::optional<SearchSpace> space;  // set when there is no finding
  std::vector<SpaceFinding> findings;
};

// Reads a space document (at most 1 MB, nested at most 8 deep). The knobs' paths are checked against
// the base documents later (CheckAgainstBase). Never throws.
[[nodiscard]] SearchSpaceReading ReadSearchSpace(std::string_view text);

// Findings for knobs whose path the base ad configuration lacks, or whose values are of another kind
// than the base's value there (a number for a number, a boolean for a boolean).
[[nodiscard]] std::vector<SpaceFinding> CheckAgainstBase(const SearchSpace& space,
                                                         const nlohmann::json& baseAds,
                                                         std::string_view spaceText);

}  // namespace tune
