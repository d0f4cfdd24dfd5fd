#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tune/Proposer.h"
#include "tune/SearchSpace.h"

namespace tune {

// A configuration the search plays: the knobs' values and the documents they make.
struct Candidate {
  std::optional<Point> point;          // its place on the grid; none for a base that is not on it
  std::vector<nlohmann::json> values;  // each knob's value, in the knobs' order
  std::string adsConfig;               // the ad configuration document
  std::string remoteValues;            // the remote values (JSON of key to value), empty for none
  bool base = false;

  // "SDK_adTimerInter=45, StartFromSession=2": each knob by the last key of its path.
  [[nodiscard]] std::string Describe(const SearchSpace& space) const;
};

// Makes the candidates of a space from its base documents: each knob's value set at its path.
class CandidateBuilder {
 public:
  CandidateBuilder(const SearchSpace& space, nlohmann::json baseAds, nlohmann::json baseRemote);

  [[nodiscard]] Candidate Build(const Point& point) const;
  // The base as it is: on the grid when every knob's base value is one of the knob's values.
  [[nodiscard]] Candidate Base() const;
  [[nodiscard]] const nlohmann::json& baseAds() const { return baseAds_; }

 private:
  [[nodiscard]] Candidate Make(std::vector<nlohmann::json> values, std::optional<Point> point) const;

  const SearchSpace& space_;
  nlohmann::json baseAds_, baseRemote_;
};

}  // namespace tune
