#include "quintara/att/CustomATT.h"

#include "engine/Engine.h"

namespace quintara {

void CustomATT::Start() {
  const bool isLandscapeLeft = engine().device().orientation() == engine::ScreenOrientation::LandscapeLeft;
  if (engine::GameObject* layout = (isLandscapeLeft ? landscape : portait).get()) layout->SetActive(true);
}

}  // namespace quintara
