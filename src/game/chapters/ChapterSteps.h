#pragma once

#include "engine/GameObject.h"
#include "engine/PlayableDirector.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace game {

class GameManager;

// The steps the chapter scripts share. Each reaches the running story session through
// `GameManager::Instance` and skips what the session or the scene left unset, so that the rest of
// a chapter's set-up still runs.
namespace chapter {

// The running story session, or null outside one.
[[nodiscard]] GameManager* Session();

// The session's controls canvas, radar, guidance arrow, howl button and joystick.
void ShowControls(bool shown);
void ShowRadar(bool shown);
void ShowArrow(bool shown);
void ShowHowlButton(bool shown);
void ShowJoystick(bool shown);
void HideAdultWolf();

// The session's wolves: the cub of chapters 1 to 4, the grown wolf from chapter 5 on.
void ChildPlay();
void AdultPlay();
[[nodiscard]] engine::GameObject* AdultWolf();

enum class Pose { PositionOnly, PositionAndRotation };
// Puts `wolf` where `spawn` stands (and turns it as `spawn` is turned, with `PositionAndRotation`).
void PlaceAt(engine::GameObject* wolf, const engine::Ref<engine::Transform>& spawn, Pose pose);
inline void PlaceAt(const engine::Ref<engine::GameObject>& wolf, const engine::Ref<engine::Transform>& spawn,
                    Pose pose) {
  PlaceAt(wolf.get(), spawn, pose);
}

// Points the target arrow (the last `OpenWorldArrow` switched on) at `target`.
void PointArrowAt(const engine::Ref<engine::Transform>& target);

// Plays a cut-scene and returns how long to wait for it, in game time (0 without one).
[[nodiscard]] double PlayCutScene(const engine::Ref<engine::PlayableDirector>& director);

// The session's completion and loss. A loss reported after the chapter was completed (a hit that
// lands while the win panel is up) is ignored: the chapter has been paid for and advanced.
void Complete();
void Lose();
[[nodiscard]] bool Completed();

}  // namespace chapter
}  // namespace game
