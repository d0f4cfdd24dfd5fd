#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Runner.h"
#include "scenes/Autopilot.h"

namespace scenes {

// What a playthrough is asked to do.
struct PlayRequest {
  // The chapters to play, in order; empty: from the saved progress ("SelectedLevel") to the last.
  std::vector<int> chapters;
  int loseChapter = 0;
  double openWorldSeconds = 60;
  // Whether the rewarded videos the autopilot takes count as watched to the end.
  bool rewardedCompletes = true;
  // Real seconds after which the player leaves: the app goes to the background and quits, as a
  // person closes it (after the close of a full-screen ad that is up then). 0: play to the end.
  double sessionSeconds = 0;
  // How the player plays; playing on after the chapters needs a session length.
  PlayerBehaviour behaviour{};
};

// How it went.
struct PlaySummary {
  std::vector<int> asked;  // the chapters it was asked to play
  std::vector<ChapterPlay> plays;
  std::vector<std::string> notes;
  std::vector<std::string> purchases;
  int coinsEarned = 0;  // paid by the chapters, as the win panels showed
  int coinsSpent = 0;
  int balance = 0;  // "TotalCoins" at the end
  int balanceBefore = 0;
  std::map<std::string, int> adRequests;  // by format
  int rewardedCompleted = 0;
  int offersDeclined = 0;  // rewarded offers the player saw and did not take
  bool openWorld = false;
  double openWorldSeconds = 0;
  int openWorldCoins = 0;
  double gameSeconds = 0;
  bool leftEarly = false;  // the session's length was reached before the play's end
  // Every asked chapter won, or lost where the loss was asked for, and nothing went wrong.
  [[nodiscard]] bool succeeded() const;
};

// Boots the build from scene 0 on `runner`'s engine and lets the autopilot play the request to its
// end. The engine's store must be open; everything else the playthrough sets up.
class Playthrough {
 public:
  using Progress = std::function<void(const Autopilot&)>;

  Playthrough(engine::Runner& runner, PlayRequest request);

  // `progress` runs whenever the autopilot's objective changes.
  PlaySummary Run(const Progress& progress = {});

  // The chapters the default request plays, from the saved progress.
  [[nodiscard]] static std::vector<int> DefaultChapters(const engine::PlayerPrefs& prefs);

  // Loads scene 0 from a clean slate and runs its first frame: what `Run` starts with, for a player
  // other than the autopilot.
  void Boot();

 private:
  [[nodiscard]] double Budget() const;
  // Whether the session's length is reached; then the app loses focus and quits once no ad is up.
  bool Leave(double startedAt, Autopilot& pilot, PlaySummary& summary);
  void WatchTheLastAd(double end);
  void Summarise(const Autopilot& pilot, PlaySummary& summary) const;

  engine::Runner& runner_;
  PlayRequest request_;
};

}  // namespace scenes
