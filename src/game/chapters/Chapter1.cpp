#include "game/chapters/Chapter1.h"

#include "game/chapters/ChapterSteps.h"

namespace game {

void Chapter1::Start() {
  chapter::ChildPlay();
}

}  // namespace game
