#include "game/navigation/SpawnCheckPoint.h"

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/chapters/Chp10.h"
#include "game/flow/GameManager.h"

namespace game {

namespace {
// The session's chapter-ten script; a scene that left it unset still reaches the running one.
Chp10* ChapterTen() {
  if (GameManager* session = GameManager::Instance.get())
    if (Chp10* chapter = session->chapter10.get()) return chapter;
  return Chp10::Instance.get();
}
}  // namespace

void SpawnCheckPoint::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  gameObject().SetActive(false);
  if (Chp10* chapter = ChapterTen())
    chapter->LoadGuidenceInfo();
  else
    engine().log().Warning("SpawnCheckPoint: no chapter-ten script to guide the wolf");
}

}  // namespace game
