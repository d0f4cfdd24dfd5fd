#include "game/chapters/ChapterSteps.h"

#include "game/SceneObjects.h"
#include "game/flow/GameManager.h"
#include "game/navigation/OpenWorldArrow.h"

namespace game::chapter {

namespace {
void ShowSessionObject(engine::Ref<engine::GameObject> GameManager::*object, bool shown) {
  if (GameManager* session = Session()) SetShown(session->*object, shown);
}
}  // namespace

GameManager* Session() {
  return GameManager::Instance.get();
}

void ShowControls(bool shown) {
  ShowSessionObject(&GameManager::MobileCanvas, shown);
}
void ShowRadar(bool shown) {
  ShowSessionObject(&GameManager::Radar, shown);
}
void ShowArrow(bool shown) {
  ShowSessionObject(&GameManager::Arrow, shown);
}
void ShowHowlButton(bool shown) {
  ShowSessionObject(&GameManager::HowlBtn, shown);
}
void ShowJoystick(bool shown) {
  ShowSessionObject(&GameManager::JoyStick, shown);
}
void HideAdultWolf() {
  ShowSessionObject(&GameManager::AdultWolf, false);
}

void ChildPlay() {
  if (GameManager* session = Session()) session->ChildPlay();
}
void AdultPlay() {
  if (GameManager* session = Session()) session->AdultPlay();
}
engine::GameObject* AdultWolf() {
  GameManager* session = Session();
  return session ? session->AdultWolf.get() : nullptr;
}

void PlaceAt(engine::GameObject* wolf, const engine::Ref<engine::Transform>& spawn, Pose pose) {
  engine::Transform* at = spawn.get();
  if (!wolf || !at) return;
  wolf->transform().SetPosition(at->position());
  if (pose == Pose::PositionAndRotation) wolf->transform().SetRotation(at->rotation());
}

void PointArrowAt(const engine::Ref<engine::Transform>& target) {
  if (OpenWorldArrow* arrow = OpenWorldArrow::Instance.get()) arrow->Target = target;
}

double PlayCutScene(const engine::Ref<engine::PlayableDirector>& director) {
  engine::PlayableDirector* d = director.get();
  if (!d) return 0;
  d->Play();
  return d->duration();
}

void Complete() {
  if (GameManager* session = Session()) session->UnlockNextLevel();
}

void Lose() {
  if (GameManager* session = Session(); session && !session->chapterCompleted()) session->Lose();
}

bool Completed() {
  GameManager* session = Session();
  return session && session->chapterCompleted();
}

}  // namespace game::chapter
