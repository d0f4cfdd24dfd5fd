#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace quintara {

// A timed interstitial with an on-screen countdown: every interstitial delay (the remote
// "interAdDelay_Wolf", read afresh each time) a three-second countdown shows, then an interstitial
// is asked for. Whether one really shows is the display API's decision.
class InterAdHandler : public engine::Component {
 public:
  engine::Ref<engine::GameObject> adPanel;
  engine::Ref<engine::Text> coundownText;

 protected:
  /// Before the first frame: starts the loop, which runs for as long as the object lives.
  void Start() override;

 private:
  engine::Routine TimedInterstitials();
  void ShowCount(int count);
};

}  // namespace quintara
