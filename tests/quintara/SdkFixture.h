#pragma once

#include <string>

#include "engine/GameObject.h"
#include "platform/Services.h"
#include "quintara/core/Quintara.h"
#include "quintara/remote/ByteBrewHelper.h"
#include "quintara/remote/FbAnalytics.h"
#include "quintara/remote/FirebaseManager.h"
#include "quintara/remote/RemoteValues.h"
#include "quintara/utils/PlaceholderReader.h"
#include "quintara/utils/ShippedResources.h"
#include "sim/Install.h"
#include "support/TestEngine.h"

namespace quintara_testing {

// Every SDK singleton reset to a fresh run.
inline void ResetSdk() {
  quintara::Quintara::ResetInstance();
  quintara::PlaceholderReader::ResetInstance();
  quintara::FirebaseManager::ResetInstance();
  quintara::ByteBrewHelper::ResetInstance();
  quintara::RemoteValues::ResetInstance();
  quintara::FbAnalytics::ResetInstance();
  quintara::RestoreShippedResources();
}

// A fresh engine with every service simulated and every SDK singleton reset.
class SdkTest : public testing_support::EngineTest {
 protected:
  SdkTest() {
    ResetSdk();
    sim = sim::Install(engine());
  }
  void TearDown() override {
    EngineTest::TearDown();
    ResetSdk();
  }

  // The SDK object of the splash scene with its facade.
  quintara::Quintara& MakeFacade() {
    auto& q = Make("Quintara").AddComponent<quintara::Quintara>();
    q.runEngineHooks = false;  // the start-up sequence is not under test here
    return q;
  }
  quintara::FirebaseManager& fm() { return quintara::FirebaseManager::Instance(); }
  quintara::PlaceholderReader& reader() { return quintara::PlaceholderReader::Instance(); }
  std::vector<sim::RecordedEvent> Firebase(std::string_view name = {}) {
    return sim.events->Of("firebase", name);
  }
  std::vector<sim::RecordedEvent> ByteBrew(std::string_view name = {}) {
    return sim.events->Of("bytebrew", name);
  }
  // Lets the dependency check and the defaults answer, so the manager is ready.
  void MakeFirebaseReady() {
    fm().InitializeFirebase(false);
    ASSERT_TRUE(runner().RunUntil([this] { return fm().isFirebaseOkToUse(); }, 5));
  }

  sim::Simulation sim;
};

}  // namespace quintara_testing
