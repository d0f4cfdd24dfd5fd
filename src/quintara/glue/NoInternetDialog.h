#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
}

namespace quintara {

// The dialog that the facade raises while there is no internet connection (the game runs at a
// tenth of its speed behind it): leave the app, retry, or open the Wi-Fi settings.
class NoInternetDialog : public engine::Component {
 public:
  engine::Ref<engine::GameObject> landscape;
  engine::Ref<engine::GameObject> portrait;

  // Button operations.
  void quite();
  void retry();
  void OpenWifiSettings();

 protected:
  /// Each time the dialog object becomes active: shows the layout of the screen's orientation.
  void OnEnable() override;

 private:
  [[nodiscard]] engine::GameObject* Layout() const;
};

}  // namespace quintara
