#include "quintara/remote/SetFirebaseDefaults.h"

#include "engine/Ref.h"
#include "quintara/core/Quintara.h"

namespace quintara {

void SetFirebaseDefaults::Start() {
  Quintara* q = Quintara::Instance();
  if (!q) return;
  // The hooks outlive neither this component nor its scene: they reach it through a weak handle.
  engine::Ref<SetFirebaseDefaults> self(this);
  q->setFirebaseRemoteFuntionsForGameLogic(
      [self](std::map<std::string, platform::RemoteDefault>& d) {
        if (auto* s = self.get()) s->setFirebaseRemoteDefaults(d);
      },
      [self] {
        if (auto* s = self.get()) s->fetchFirebaseRemoveValues();
      });
  q->setByteFuntionsForGameLogic([self] {
    if (auto* s = self.get()) s->BtyeBrewRemoteSuccessMethod();
  });
}

void SetFirebaseDefaults::setFirebaseRemoteDefaults(
    std::map<std::string, platform::RemoteDefault>& defaults) {
  Quintara::Log("customRemote");
  defaults["Var`"] = std::int64_t{1};
  defaults["Var1"] = std::int64_t{2};
  defaults["Var2"] = std::int64_t{3};
  defaults["Var3"] = std::int64_t{4};
  Quintara::Log("customRemote End");
}

void SetFirebaseDefaults::fetchFirebaseRemoveValues() {
  Quintara::Log("fetchRemoteValues");
}

}  // namespace quintara
