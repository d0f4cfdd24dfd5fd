#pragma once

#include <map>
#include <string>

#include "engine/Component.h"
#include "platform/Firebase.h"

namespace quintara {

// The game's plug into remote configuration: its own default values and the hooks run after
// remote values (Firebase and ByteBrew) have been applied.
class SetFirebaseDefaults : public engine::Component {
 public:
  void setFirebaseRemoteDefaults(std::map<std::string, platform::RemoteDefault>& defaults);
  void fetchFirebaseRemoveValues();
  void BtyeBrewRemoteSuccessMethod() {}

 protected:
  /// Called before the first frame: registers the three hooks with the facade.
  void Start() override;
};

}  // namespace quintara
