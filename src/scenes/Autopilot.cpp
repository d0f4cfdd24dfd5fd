#include "scenes/Autopilot.h"

#include <algorithm>
#include <charconv>

#include "engine/Button.h"
#include "game/SceneObjects.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelSelection.h"
#include "game/flow/SavedKeys.h"
#include "game/openworld/OpenWorldGameManager.h"
#include "scenes/PlayDirectory.h"
#include "scenes/standins/HoldButton.h"
#include "scenes/standins/Joystick.h"

namespace scenes {

namespace {
constexpr double kOfferPatience = 1.5;     // seconds to wait for a rewarded video to pay
constexpr double kChapterPatience = 1500;  // game seconds before a chapter counts as stuck
constexpr int kMenuScene = 1, kStoryScene = 2, kOpenWorldScene = 3;

bool IsShown(const engine::Ref<engine::GameObject>& o) {
  return o && o->activeInHierarchy();
}

int Number(const engine::Text* label) {
  int value = 0;
  if (!label) return 0;
  const std::string& text = label->text();
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}
}  // namespace

Autopilot::Autopilot(engine::Engine& engine, AutopilotPlan plan) : engine_(engine), plan_(std::move(plan)) {}

void Autopilot::Tick() {
  if (done_ || UnderFullScreenAd()) return;
  const engine::SceneManager& scenes = engine_.scenes();
  if (scenes.loadCount() != loadCount_) {
    loadCount_ = scenes.loadCount();
    OnSceneChanged(scenes.GetActiveScene().buildIndex);
  }
  PlayDirectory* d = PlayDirectory::Current.get();
  if (!d) return;
  switch (scene_) {
    case Scene::Menu:
      Menu(*d);
      break;
    case Scene::Story:
      Story(*d);
      break;
    case Scene::OpenWorld:
      OpenWorld(*d);
      break;
    case Scene::Other:
      break;
  }
}

void Autopilot::OnSceneChanged(int scene) {
  if (scene_ == Scene::OpenWorld) visitsBefore_ = openWorldSeconds_, coinsBefore_ = openWorldCoins_;
  scene_ = scene == kMenuScene        ? Scene::Menu
           : scene == kStoryScene     ? Scene::Story
           : scene == kOpenWorldScene ? Scene::OpenWorld
                                      : Scene::Other;
  chapter_ = 0;
  ended_ = false;
  offered_.reset();
  lockedTries_ = 0;
  leaving_ = false;
  bounceOut_ = false;
  arrowReached_.reset();
  decided_.reset();
  activity_ = Activity::None;
  shopping_ = false;
  if (scene_ != Scene::OpenWorld) inVisit_ = false;
  nextPress_ = now() + Reaction();  // a new screen takes a moment to read
}

// A person in front of a full-screen ad watches it until it ends or closes it as the network's
// player would (the simulated network decides), and a person away from the app does nothing in it;
// once the game is back, the screen is read afresh and any wait for a reward starts over.
bool Autopilot::UnderFullScreenAd() {
  if (engine_.application().standsStill()) {
    wasCovered_ = true;
    return true;
  }
  if (wasCovered_) {
    wasCovered_ = false;
    nextPress_ = now() + Reaction();
    offeredAt_ = now();
  }
  return false;
}

bool Autopilot::Ready() const {
  return now() >= nextPress_;
}

bool Autopilot::Press(engine::Button* button) {
  if (!button || !Ready()) return false;
  nextPress_ = now() + Reaction();
  return button->Press();
}

engine::Button* Autopilot::Shown(const PlayDirectory& d, Role role) const {
  for (const PanelButton& b : d.ButtonsFor(role))
    if (engine::Button* button = b.button.get();
        button && button->isActiveAndEnabled() && button->interactable())
      return button;
  return nullptr;
}

// Offers are taken as the player takes them (never while the chapter is to be lost) and declined
// when the video does not pay; messages are closed. True while a panel keeps the player from playing.
bool Autopilot::Panels(PlayDirectory& d) {
  if (offered_ && !offered_->isActiveAndEnabled()) offered_.reset();
  if (decided_ && !decided_->isActiveAndEnabled()) decided_.reset();
  if (engine::Button* offer = Shown(d, Role::Offer)) {
    engine::Button* decline = Shown(d, Role::Decline);
    if (!Takes(offer, !losing())) {
      Press(decline);
    } else if (offered_.get() != offer) {
      if (Press(offer)) offered_ = offer, offeredAt_ = now();
    } else if (now() - offeredAt_ > kOfferPatience) {
      Press(decline);
    }
    return true;
  }
  if (engine::Button* ok = Shown(d, Role::Continue)) Press(ok);
  return engine_.time().timeScale() == 0;
}

void Autopilot::Story(PlayDirectory& d) {
  game::GameManager* gm = game::GameManager::Instance.get();
  if (!gm || gm->CurrentLevelIndex == 0) return;  // the session has not started yet
  if (chapter_ == 0) {
    chapter_ = gm->CurrentLevelIndex;
    chapterStart_ = engine_.time().time();
    SetObjective("starting", gm);
    BeginAttempt();
  }
  if (StoryEnding(d) || Panels(d)) {
    LetGo(d);
    return;
  }
  const double patience = kChapterPatience * std::max(1.0, plan_.behaviour.pace);
  if (engine_.time().time() - chapterStart_ > patience) {
    Note("chapter " + std::to_string(chapter_) + ": no way forward found after " +
         std::to_string(static_cast<int>(patience)) + " s of play");
    done_ = true;
    return;
  }
  UpdateFailing(d);
  if (Dawdle(d)) return;
  Steer(d);
}

bool Autopilot::RecordEnding(game::GameManager& gm) {
  bool won =
      IsShown(gm.WinPanel) || IsShown(gm.WinPanel5) || IsShown(gm.LastwinPanel) || IsShown(gm.RateusPanel);
  bool lost = !won && IsShown(gm.LosePanel);
  if (!won && !lost) return false;
  if (ended_) return true;
  ended_ = true;
  ChapterPlay play{chapter_, won, lost && losing(), 0, engine_.time().time() - chapterStart_};
  plays_.push_back(play);
  SetObjective(won ? "won" : "lost", &gm);
  if (play.asked) {
    if (chapter_ == plan_.loseChapter) lostAsAsked_ = true;
  } else if (won) {
    if (nextChapter_ < plan_.chapters.size() && plan_.chapters[nextChapter_] == chapter_) ++nextChapter_;
  } else if (!plan_.behaviour.playOn) {
    Note("chapter " + std::to_string(chapter_) + " was lost");
    storyOver_ = true;
  }
  return true;
}

void Autopilot::LookOnce() {
  if (done_ || scene_ != Scene::Story || chapter_ == 0 || engine_.application().standsStill()) return;
  game::GameManager* gm = game::GameManager::Instance.get();
  if (!gm || !RecordEnding(*gm) || !plays_.back().won || plays_.back().paid > 0) return;
  if (PlayDirectory* d = PlayDirectory::Current.get()) plays_.back().paid = Number(d->paidLabel.get());
}

// The win and lose panels: take the double coins if the player takes offers, then go on to the next
// chapter of the plan (or home), or replay a chapter lost (one a player who plays on always retries).
bool Autopilot::StoryEnding(PlayDirectory& d) {
  game::GameManager& gm = *game::GameManager::Instance;
  if (!RecordEnding(gm)) return false;
  const bool won = plays_.back().won;
  if (RateUs(d)) return true;
  if (won) {
    if (engine::Button* offer = Shown(d, Role::Offer); offer && offered_.get() != offer && Takes(offer)) {
      if (Press(offer)) offered_ = offer, offeredAt_ = now();
      return true;
    }
    if (!Ready()) return true;
    plays_.back().paid = Number(d.paidLabel.get());
    int saved = game::SavedKeys::SelectedLevel.Get(engine_.prefs());
    bool nextIsSaved =
        !storyOver_ && nextChapter_ < plan_.chapters.size() && plan_.chapters[nextChapter_] == saved;
    engine::Button* next = Shown(d, Role::Next);
    Press(nextIsSaved && next ? next : Shown(d, Role::Home));
    return true;
  }
  Press(plays_.back().asked || plan_.behaviour.playOn ? Shown(d, Role::Replay) : Shown(d, Role::Home));
  return true;
}

void Autopilot::Menu(PlayDirectory& d) {
  game::LevelSelection* levels = d.levels.get();
  if (!levels) return;
  bool moreStory = !storyOver_ && nextChapter_ < plan_.chapters.size();
  if (IsShown(d.customisationPanel)) {
    if (moreStory)
      Press(d.closeCustomisation.get());
    else
      Customise(d);
    return;
  }
  if (engine::Button* ok = Shown(d, Role::Continue)) {
    Press(ok);
    return;
  }
  if (moreStory) {
    SelectChapter(d, plan_.chapters[nextChapter_]);
    return;
  }
  if (plan_.behaviour.playOn) {
    PlayOn(d);
    return;
  }
  if (plan_.openWorldSeconds > 0 && !openWorldVisited_) {
    engine::Button* openWorld = d.openWorld.get();
    if (openWorld && openWorld->interactable()) {
      SetObjective("opening the customisation", openWorld);
      if (Press(openWorld)) StartShopVisit();
    } else if (Ready()) {
      Note("the open world is locked: chapter 6 is not open yet");
      done_ = true;
    }
    return;
  }
  done_ = true;
}

void Autopilot::SelectChapter(PlayDirectory& d, int chapter) {
  game::LevelSelection& levels = *d.levels;
  if (IsShown(levels.LoadingScreen)) return;  // the chapter is loading
  SetObjective("choosing chapter", &levels);
  if (levels.index < chapter) {
    Press(levels.RightBtn.get());
  } else if (levels.index > chapter) {
    Press(levels.LeftBtn.get());
  } else if (!levels.IsLocked) {
    Press(levels.NextButton.get());
  } else if (lockedTries_ == 0 && IsShown(levels.UnlockWithAdBtn) &&
             Takes(levels.UnlockWithAdBtn->GetComponent<engine::Button>())) {
    if (Press(levels.UnlockWithAdBtn->GetComponent<engine::Button>())) lockedTries_ = 1, offeredAt_ = now();
  } else if (lockedTries_ == 0 || now() - offeredAt_ > kOfferPatience) {
    Note("chapter " + std::to_string(chapter) + " is locked: chapters 1 to " +
         std::to_string(game::SavedKeys::UnlockedLevels.Get(engine_.prefs())) + " are open");
    storyOver_ = true;
  }
}

void Autopilot::OpenWorld(PlayDirectory& d) {
  game::OpenWorldGameManager* world = game::OpenWorldGameManager::instance.get();
  if (!world) return;
  if (!inVisit_) {
    inVisit_ = true;
    openWorldVisited_ = true;
    openWorldStart_ = engine_.time().time();
    SetObjective("roaming", world);
  }
  const double visit = engine_.time().time() - openWorldStart_;
  openWorldSeconds_ = visitsBefore_ + visit;
  openWorldCoins_ = coinsBefore_ + world->LevelCoins;
  if (visit >= VisitLength() || leaving_) {
    LetGo(d);
    if (IsShown(world->PausePanel)) {
      Press(Shown(d, Role::Home));
    } else if (engine::Button* pause = Shown(d, Role::Pause)) {
      SetObjective("going home", world);
      if (Press(pause)) leaving_ = true;
    } else {
      Panels(d);
    }
    return;
  }
  if (Panels(d)) {
    LetGo(d);
    return;
  }
  Steer(d);
}

void Autopilot::LetGo(PlayDirectory& d) {
  if (d.joystick) d.joystick->Release();
  if (d.attack) d.attack->Let();
  if (d.sprint) d.sprint->Let();
}

void Autopilot::SetObjective(const Target& t) {
  SetObjective(t.kind, t.what, t.name);
}

void Autopilot::SetObjective(const char* kind, const void* what, std::string_view name) {
  if (kind == objectiveKind_ && what == objectiveWhat_) return;
  objectiveKind_ = kind;
  objectiveWhat_ = what;
  objective_ = kind;
  if (!name.empty()) objective_.append(" ").append(name);
  ++objectiveChanges_;
}

}  // namespace scenes
