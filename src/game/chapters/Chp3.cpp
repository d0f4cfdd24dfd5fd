#include "game/chapters/Chp3.h"

#include "game/chapters/ChapterSteps.h"

namespace game {

void Chp3::Start() {
  chapter::PlaceAt(player, spawnPosition, chapter::Pose::PositionAndRotation);
}

}  // namespace game
