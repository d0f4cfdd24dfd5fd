#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "engine/Vector3.h"
#include "scenes/PlayerBehaviour.h"
#include "scenes/Wayfinder.h"

namespace engine {
class Button;
}
namespace game {
class GameManager;
}

namespace scenes {

class MeatCarrier;
class PlayDirectory;
enum class Role;

// What the autopilot sets out to do.
struct AutopilotPlan {
  // The chapters to play, in order.
  std::vector<int> chapters;
  // The chapter in which it lets the wolf be beaten once (0: none); it then replays and wins it.
  int loseChapter = 0;
  // Game seconds to roam the open world after the story (0: no visit).
  double openWorldSeconds = 0;
  // How the player plays: pace, skill, offers taken, looks bought, and whether to play on.
  PlayerBehaviour behaviour{};
};

// One play of a chapter as the player saw it end.
struct ChapterPlay {
  int chapter = 0;
  bool won = false;
  bool asked = false;  // a loss meant: asked for by the plan, or a try the player's skill failed
  int paid = 0;        // coins the win panel showed as paid
  double gameSeconds = 0;
};

// Plays the game the way a person does: reads the screen, presses the buttons a player presses,
// steers the wolf with the stick toward what the chapter asks for and holds the attack button when
// in reach. It never calls the game's operations itself. Call `Tick` once before every frame.
class Autopilot {
 public:
  Autopilot(engine::Engine& engine, AutopilotPlan plan);

  void Tick();
  [[nodiscard]] bool done() const { return done_; }

  // What it is doing now, in a few words (changes when the objective does).
  [[nodiscard]] const std::string& objective() const { return objective_; }
  [[nodiscard]] int objectiveChanges() const { return objectiveChanges_; }
  // The chapter being played (0 outside the story).
  [[nodiscard]] int chapter() const { return chapter_; }

  [[nodiscard]] const std::vector<ChapterPlay>& plays() const { return plays_; }
  // What went wrong or was left out, one line each.
  [[nodiscard]] const std::vector<std::string>& notes() const { return notes_; }
  // What the customisation bought or unlocked, one line each.
  [[nodiscard]] const std::vector<std::string>& purchases() const { return purchases_; }
  [[nodiscard]] int coinsSpent() const { return coinsSpent_; }
  [[nodiscard]] bool visitedOpenWorld() const { return openWorldVisited_; }
  [[nodiscard]] double openWorldSeconds() const { return openWorldSeconds_; }
  [[nodiscard]] int openWorldCoins() const { return openWorldCoins_; }
  // Rewarded offers the player saw and declined.
  [[nodiscard]] int offersDeclined() const { return offersDeclined_; }

  // Reads the screen once more, as the player does before putting the phone down: a chapter's end
  // already shown counts as played.
  void LookOnce();

 private:
  enum class Scene { Other, Menu, Story, OpenWorld };
  enum class Aim { None, Go, Bite, Stay };
  struct Target {
    Aim aim = Aim::None;
    engine::Vector3 at{};
    float stopAt = 0.3f;
    const void* what = nullptr;  // the thing aimed at, to tell objectives apart
    const char* kind = "";
    std::string_view name;
  };

  void OnSceneChanged(int scene);
  void Menu(PlayDirectory& d);
  void SelectChapter(PlayDirectory& d, int chapter);
  void Customise(PlayDirectory& d);
  bool ShopSkin(PlayDirectory& d);
  bool ShopGlow(PlayDirectory& d);
  void Story(PlayDirectory& d);
  void OpenWorld(PlayDirectory& d);

  // Panels: presses the button the screen calls for, if any; true when one was pressed or awaited.
  bool Panels(PlayDirectory& d);
  bool StoryEnding(PlayDirectory& d);
  // Records the chapter's end once its panel is up; false while the chapter goes on.
  bool RecordEnding(game::GameManager& gm);
  // The rate-us panel over a win panel: rates the game (or declines) as a person might.
  bool RateUs(PlayDirectory& d);
  engine::Button* Shown(const PlayDirectory& d, Role role) const;
  bool Press(engine::Button* button);
  [[nodiscard]] bool Ready() const;
  bool UnderFullScreenAd();

  void Steer(PlayDirectory& d);
  Target Choose(const PlayDirectory& d, const engine::Transform& wolf);
  bool Hunt(const PlayDirectory& d, engine::Vector3 from, Target& t) const;
  bool Fight(const PlayDirectory& d, engine::Vector3 from, Target& t) const;
  bool Goals(const PlayDirectory& d, engine::Vector3 from, Target& t) const;
  bool Meat(const PlayDirectory& d, const engine::Transform& wolf, Target& t);
  // The wolf's meat carrier, looked up once per wolf.
  MeatCarrier* CarrierOf(const engine::Transform& wolf);
  bool Guided(engine::Vector3 from, Target& t);
  bool NearCoin(const PlayDirectory& d, engine::Vector3 from, float within, Target& t) const;
  bool Roam(engine::Vector3 from, Target& t);
  void LetGo(PlayDirectory& d);
  void SetObjective(const Target& t);
  void SetObjective(const char* kind, const void* what, std::string_view name = {});

  // The player's behaviour (AutopilotBehaviour.cpp).
  double Next(PlayerBehaviour::Choice choice);
  // Seconds before the next tap: a quick player's reaction, longer for a slower one.
  double Reaction();
  // Whether the offer shown is taken: one decision each time it is shown (never when not `wanted`).
  bool Takes(engine::Button* offer, bool wanted = true);
  void BeginAttempt();
  // A try the player is to fail turns to what beats the wolf once it has played a while.
  void UpdateFailing(const PlayDirectory& d);
  // True while the player looks around or wanders off the way instead of playing on.
  bool Dawdle(PlayDirectory& d);
  bool Threatened(const PlayDirectory& d, engine::Vector3 at) const;
  void Walk(PlayDirectory& d, engine::Vector3 to);
  // After the chapters asked for: replay a chapter, visit the shop or roam the open world.
  void PlayOn(PlayDirectory& d);
  void ChooseActivity(const PlayDirectory& d);
  void StartShopVisit();
  [[nodiscard]] double VisitLength() const;

  [[nodiscard]] bool losing() const {
    return chapter_ != 0 && ((chapter_ == plan_.loseChapter && !lostAsAsked_) || beaten_);
  }
  [[nodiscard]] double now() const { return engine_.time().unscaledTime(); }
  void Note(std::string line) { notes_.push_back(std::move(line)); }

  engine::Engine& engine_;
  AutopilotPlan plan_;
  std::size_t nextChapter_ = 0;  // index into plan_.chapters
  Scene scene_ = Scene::Other;
  int loadCount_ = -1;
  int chapter_ = 0;
  double chapterStart_ = 0;
  bool ended_ = false;  // the chapter's outcome has been recorded
  bool lostAsAsked_ = false;
  bool done_ = false;
  bool storyOver_ = false;
  double nextPress_ = 0;
  bool wasCovered_ = false;  // a full-screen ad was up at the last tick
  engine::Ref<engine::Button> offered_;
  double offeredAt_ = 0;
  // The menu.
  int lockedTries_ = 0;
  bool shopped_ = false;
  int shopStep_ = 0;
  int adTries_ = 0;
  int shopTarget_ = -1;
  // The open world.
  bool openWorldVisited_ = false;
  double openWorldStart_ = 0;
  double openWorldSeconds_ = 0;
  int openWorldCoins_ = 0;
  bool leaving_ = false;
  engine::Vector3 roamTo_{};
  bool bounceOut_ = false;
  engine::Ref<engine::GameObject> carrierWolf_;
  engine::Ref<MeatCarrier> carrier_;
  // The way to the current target round what stands in the scene.
  Wayfinder way_;
  // The target arrow's target once reached: the chapter's next step lies elsewhere until it moves.
  engine::Ref<engine::Transform> arrowReached_;

  // The behaviour's state.
  std::array<std::uint64_t, static_cast<std::size_t>(PlayerBehaviour::Choice::Count)> drawn_{};
  engine::Ref<engine::Button> decided_;  // the offer last decided on, while it is shown
  bool take_ = true;
  int offersDeclined_ = 0;
  bool failing_ = false;  // this try is to be lost
  bool beaten_ = false;   // and the wolf now goes to what beats it
  double failAt_ = 0;
  double lastStoryTick_ = -1;
  double dawdleDebt_ = 0;  // game seconds of dawdling still to come in this chapter
  double dawdleFrom_ = 0;  // the debt at which the next dawdle starts
  double dawdleUntil_ = 0;
  bool wandering_ = false;
  engine::Vector3 wanderTo_{};
  enum class Activity { None, Replay, Shop, OpenWorld };
  Activity activity_ = Activity::None;
  int replayChapter_ = 0;
  bool shopOnly_ = false;  // this visit of the customisation ends with "Back", not the open world
  bool shopping_ = false;
  bool buyingLooks_ = true;
  double visitLength_ = 0;
  bool inVisit_ = false;
  double visitsBefore_ = 0;  // open-world seconds and coins of earlier visits
  int coinsBefore_ = 0;

  std::string objective_;
  const void* objectiveWhat_ = nullptr;
  const char* objectiveKind_ = nullptr;
  int objectiveChanges_ = 0;
  std::vector<ChapterPlay> plays_;
  std::vector<std::string> notes_;
  std::vector<std::string> purchases_;
  int coinsSpent_ = 0;
};

}  // namespace scenes
