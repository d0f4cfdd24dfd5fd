#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "tune/SearchSpace.h"
#include "tune/Tuner.h"

namespace tune {

// The search on the terminal: the stages, the best candidates, the recommendation and its holdout
// verdict, the guardrails, the robustness table and the size of a live test that would confirm it.
[[nodiscard]] std::string TuneText(const TuneResult& result, const SearchSpace& space);

// The search as one JSON document: `settings`, `space`, `stages`, `candidates` (each once, with its knob
// values, players, figures and intervals), `recommendation` (`verdict` "ship" or "keep_base", its knob
// values, the holdout comparison) and `robustness`.
[[nodiscard]] nlohmann::ordered_json TuneJson(const TuneResult& result, const SearchSpace& space);

// A remote configuration template that serves the recommendation to the installs whose percent is at
// most `percent` and leaves the others on the base, for a live confirmation.
[[nodiscard]] nlohmann::ordered_json ConfirmationTemplate(const TuneResult& result, const SearchSpace& space,
                                                          double percent);

}  // namespace tune
