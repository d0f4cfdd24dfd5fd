#include "app/PlayPlan.h"

#include <fmt/core.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/PlayerPrefs.h"
#include "game/flow/SavedKeys.h"
#include "scenes/Playthrough.h"

namespace app {

namespace {

constexpr int kOpenWorldChapter = 6;  // the menu opens the open world once this chapter is open

// The type each saved key is read as: the game's entries, and the SDK's own.
std::optional<engine::PlayerPrefs::Type> ReadAs(std::string_view key) {
  using Type = engine::PlayerPrefs::Type;
  if (game::SavedKeys::IsSaved(key)) return Type::Int;
  static constexpr std::pair<std::string_view, Type> kSdkKeys[] = {{"SDKsessionNumber", Type::Int},
                                                                   {"EnableNoInternetCheck", Type::Int},
                                                                   {"userhasreviewed", Type::Int},
                                                                   {"userLevelLTV", Type::Float},
                                                                   {"FirstSessionDate", Type::Text}};
  for (const auto& [name, type] : kSdkKeys)
    if (key == name) return type;
  return std::nullopt;
}

// A saved value the run cannot read would be played over from its default and lost.
void RefuseUnreadableProgress(const engine::PlayerPrefs& progress) {
  const std::vector<std::string> misread = progress.Misread(ReadAs);
  if (misread.empty()) return;
  std::string all;
  for (const std::string& line : misread) all += (all.empty() ? "" : "; ") + line;
  throw std::invalid_argument(
      "prefs: " + all + "; the run would play over " + (misread.size() == 1 ? "it" : "them") +
      ": repair with howl prefs set KEY VALUE --type TYPE, or remove with howl prefs delete KEY");
}

}  // namespace

void PlanRequest(scenes::PlayRequest& request, const engine::PlayerPrefs& progress, bool fresh) {
  if (!fresh) RefuseUnreadableProgress(progress);
  const engine::PlayerPrefs blank;  // a new install's progress
  const engine::PlayerPrefs& saved = fresh ? blank : progress;
  if (request.chapters.empty()) request.chapters = scenes::Playthrough::DefaultChapters(saved);
  const int open = game::SavedKeys::UnlockedLevels.Get(saved);
  const int first = request.chapters.front(), last = request.chapters.back();
  // The chapter after the open ones can be opened with a rewarded video from the menu.
  if (first > open + 1)
    throw std::invalid_argument(fmt::format(
        "chapter {} is locked on this install: {} open ({} can be opened with a rewarded video); ask for "
        "--chapters {}-{}",
        first, open == 1 ? std::string("only chapter 1 is") : fmt::format("chapters 1 to {} are", open),
        open + 1, std::min(open + 1, last), last));
  if (request.loseChapter && (request.loseChapter < first || request.loseChapter > last))
    throw std::invalid_argument(fmt::format("--lose {} is not among the chapters played ({} to {})",
                                            request.loseChapter, first, last));
  if (request.openWorldSeconds > 0 && std::max(open, last + 1) < kOpenWorldChapter) {
    fmt::print(
        "howl play: note: the open world opens with chapter {}, which is still locked after chapter {}; "
        "the {:g} s in the open world are skipped\n",
        kOpenWorldChapter, last, request.openWorldSeconds);
    request.openWorldSeconds = 0;
  }
}

}  // namespace app
