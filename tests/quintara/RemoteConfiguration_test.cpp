#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SdkFixture.h"
#include "quintara/quality/QualityAdjuster.h"
#include "quintara/remote/SetFirebaseDefaults.h"
#include "support/CaseNames.h"

using quintara::DeviceQualityLevel;
using quintara::Quintara;
using quintara_testing::SdkTest;
using Json = nlohmann::json;
using Failure = sim::SimRemoteConfig::FetchFailure;

namespace {

class RemoteConfiguration : public SdkTest {
 protected:
  // A remote document long enough to be taken (remote texts of 50 characters or fewer are not).
  static std::string Remote(Json doc) {
    doc["Comment"] = "served by remote configuration to this test";
    return doc.dump();
  }
  // The facade after its shipped document and start reset, as the start step leaves it.
  Quintara& StartedFacade() {
    Quintara& q = MakeFacade();
    reader().getfromFile();
    q.ResetStartValues();
    return q;
  }
  // Runs the initialisation until the launch hand-over has happened (or `seconds` pass).
  bool RunInit(bool wasInternetOff = false, double seconds = 10) {
    fm().InitializeFirebase(wasInternetOff);
    return runner().RunUntil([this] { return !fm().canCallStartUpScene; }, seconds);
  }
};

TEST_F(RemoteConfiguration, AFetchAppliesTheRemoteDocumentsSwitchesEverywhere) {
  Quintara& q = StartedFacade();
  Json config = {{"SDKEnableLogs", true},
                 {"SDKDoubleBannerAds", false},
                 {"SDKEnableQualityControl", true},
                 {"SDK_adTimerInter", 45},
                 {"SDKEnableFirebaseLogs", false},
                 {"SDKmaxWaitToShowOpenAd", 3},
                 {"UserReviewLevelNo", 6},
                 {"SamplingEnabled", true},
                 {"samplingRate", 0.25},
                 {"SDKTestMode", false},
                 {"SDKEnableNoInternetCheck", true},
                 {"SDKEnableInAppReview", true},
                 {"LogAFExtraEvents", true},
                 {"LogAdRequests", true},
                 {"LogBannerAdData", true},
                 {"SDKEnableAdBreak", true},
                 {"SDKAdBreakTimer", 120},
                 {"byPassCutomRateUsDialog", false},
                 {"ReviewDialogType", 1},
                 {"EnableNativeAds", true},
                 {"EnableQualityAdjuster", false},
                 {"KeepCheckingQuality", true},
                 {"ChangeResolution", true},
                 {"DisableSDKOnLowMemory", true},
                 {"SendRevDataToBB", true},
                 {"EnableNativeAdsRevenuePostBack", false},
                 {"ShowAdmobOnMaxFailOver", true},
                 {"SDKEnableForceUpdate", false}};
  Json doc = {{"Configs", {{"Config", config}, {"SimpleBanner", {{"ExpandableBanner", true}}}}},
              {"OpenAds", {{"OpenAd", {{"PreLoadOpenAd", true}, {"ShowInterestitialOnResume", true}}}}},
              {"Menu", {{"Inter", {{"Network", 2}}}}}};
  sim.remoteConfig->SetServerValue("AdsConfig", doc.dump());
  ASSERT_TRUE(RunInit());

  EXPECT_TRUE(q.EnableLogs);
  EXPECT_FALSE(q.DoubleBannerAds);
  EXPECT_TRUE(q.EnableQualityControl);
  EXPECT_EQ(q.adTimerInter, 45);
  EXPECT_FALSE(q.enableFirebaseLogs);
  EXPECT_FLOAT_EQ(q.maxWaitToShowOpenAd, 3);
  EXPECT_EQ(q.UserReviewLevelNo, 6);
  EXPECT_TRUE(q.SamplingEnabled);
  EXPECT_FLOAT_EQ(q.samplingRate, 0.25f);
  EXPECT_TRUE(q.getEnableNoInternetCheck());
  EXPECT_EQ(engine().prefs().GetInt("EnableNoInternetCheck"), 1);
  EXPECT_TRUE(q.LogAFExtraEvents);
  EXPECT_TRUE(q.EnableAdBreak);
  EXPECT_EQ(q.AdBreakTimer, 120);
  EXPECT_FALSE(q.byPassCutomRateUsDialog);
  EXPECT_TRUE(q.ShowAdmobOnMaxFailOver);
  EXPECT_FALSE(q.EnableForceUpdate);
  EXPECT_TRUE(fm().logAdRequests);
  EXPECT_TRUE(fm().logBannerAdData);
  EXPECT_TRUE(fm().EnableNativeAds);
  EXPECT_TRUE(fm().DisableSDKOnLowMemory);
  EXPECT_TRUE(fm().SendRevDataToBB);
  EXPECT_FALSE(fm().EnableNativeAdsRevenuePostBack);
  const auto& m = fm().managerSwitches;
  EXPECT_TRUE(m.EnableInAppReview);
  EXPECT_EQ(m.ReviewDialogType, 1);
  EXPECT_FALSE(m.EnableQualityAdjuster);
  EXPECT_TRUE(m.KeepCheckingQuality);
  EXPECT_TRUE(m.ChangeResolution);
  EXPECT_TRUE(m.AreExpandableBanner);
  EXPECT_TRUE(m.preLoadOpenAd);
  EXPECT_TRUE(m.ShowInterestitialOnResume);
  EXPECT_TRUE(m.StartOpenAdLogic);
  EXPECT_TRUE(reader().areInterAdmob);  // the remote document is the one in use
  EXPECT_TRUE(
      log().Contains("Quintara: FirebaseFetchData RM :Complete: EnableLogs:True TestMode:False MoreBanner: "
                     "False QC: True AdTimer: 45S enableFirebaseLogs:False"));
  EXPECT_TRUE(log().Contains("Quintara: CanCallStartupScene from Call from Default"));
  EXPECT_TRUE(log().Contains("Quintara: Quality Adjuster is Disabled."));
}

TEST_F(RemoteConfiguration, ARemoteSwitchOffIsStoredAndSurvivesAsOff) {
  StartedFacade();
  engine().prefs().SetInt("EnableNoInternetCheck", 1);
  ASSERT_TRUE(RunInit());  // the server has no document: the shipped one, whose switch is off
  EXPECT_EQ(engine().prefs().GetInt("EnableNoInternetCheck", 9), 0);
}

TEST_F(RemoteConfiguration, ARemoteDocumentOfFiftyCharactersIsIgnoredAndOneOfFiftyOneIsRead) {
  StartedFacade();
  std::string doc = R"({"Menu":{"Inter":{"StartFromSession":8}}})";
  sim.remoteConfig->SetServerValue("AdsConfig", doc + std::string(50 - doc.size(), ' '));
  ASSERT_TRUE(RunInit());
  EXPECT_NE(reader().getPlceHolderObj(quintara::Placeholders::Menu)->Inter.StartFromSession, 8);

  sim.remoteConfig->SetServerValue("AdsConfig", doc + std::string(51 - doc.size(), ' '));
  engine().clock().SetUtcNow(engine().clock().UtcNow() + std::chrono::hours(13));  // past the cache
  fm().InitializeFirebase(false);
  runner().Advance(2);
  EXPECT_EQ(reader().getPlceHolderObj(quintara::Placeholders::Menu)->Inter.StartFromSession, 8);
}

// The length rule counts characters, not bytes: a document of 36 or of 50 characters, each with more
// than 50 bytes, is too short to be taken.
TEST_F(RemoteConfiguration, ARemoteDocumentOfFiftyCharactersOrFewerIsIgnoredWhateverItsBytes) {
  StartedFacade();
  bool first = true;
  for (int wide : {16, 30}) {  // é: one character, two bytes
    std::string name;
    for (int i = 0; i < wide; ++i) name += "é";
    const std::string doc = R"({"Menu":{"Name":")" + name + R"("}})";
    SCOPED_TRACE(std::to_string(20 + wide) + " characters in " + std::to_string(doc.size()) + " bytes");
    sim.remoteConfig->SetServerValue("AdsConfig", doc);
    if (first) {
      ASSERT_TRUE(RunInit());
    } else {
      engine().clock().SetUtcNow(engine().clock().UtcNow() + std::chrono::hours(13));  // past the cache
      fm().InitializeFirebase(false);
      runner().Advance(2);
    }
    first = false;
    EXPECT_TRUE(log().Contains("FirebaseFetchData RM :Complete:"));
    EXPECT_NE(reader().getPlceHolderObj(quintara::Placeholders::Menu)->Name, name);
    EXPECT_TRUE(reader().isMaxEnabled);  // the shipped document's networks stay on
    EXPECT_TRUE(reader().isAdmobEnabled);
  }
}

TEST_F(RemoteConfiguration, ARemoteDocumentThatDoesNotParseFallsBackToTheShippedOne) {
  Quintara& q = StartedFacade();
  sim.remoteConfig->SetServerValue("AdsConfig",
                                   R"({"Configs":{"Config":{"SDK_adTimerInter":"forty-five seconds"}}})");
  ASSERT_TRUE(RunInit());
  EXPECT_TRUE(log().Contains("Quintara: Unable to Read Remote Json for Placeholders. Trying Local Now."));
  EXPECT_EQ(q.adTimerInter, 30);  // the shipped document's value
  EXPECT_THAT(reader().silentLog(), testing::Contains(testing::HasSubstr("Configs.Config.SDK_adTimerInter")));
}

TEST_F(RemoteConfiguration, TestModeUsesTheTestUnitsForAdmobOnly) {
  Quintara& q = StartedFacade();
  q.AdmobBannerID = "real-banner";
  q.AdmobBigBannerID = "real-mrec";
  q.ApplovinBannerUnitID = "max-banner";
  q.ApplovoinInterestitialUnitID = "max-inter";
  sim.remoteConfig->SetServerValue("AdsConfig", Remote({{"Configs", {{"Config", {{"SDKTestMode", true}}}}}}));
  ASSERT_TRUE(RunInit());
  EXPECT_TRUE(q.isTestModeEnabled);
  EXPECT_EQ(q.AdmobBannerID, q.AdmobBigBannerID);
  EXPECT_NE(q.AdmobBannerID, "real-banner");
  EXPECT_FALSE(q.AdmobInterID.empty());
  EXPECT_FALSE(q.AdmobRVideoID.empty());
  EXPECT_FALSE(q.AdmobRVInterID.empty());
  EXPECT_FALSE(q.AdmobOpenAdID.empty());
  EXPECT_EQ(q.ApplovinBannerUnitID, "max-banner");
  EXPECT_EQ(q.ApplovoinInterestitialUnitID, "max-inter");
}

TEST_F(RemoteConfiguration, StartingOfflineNeverFetchesAndARetryReleasesNothingTwice) {
  StartedFacade();
  engine().application().SetInternetReachability(engine::NetworkReachability::NotReachable);
  fm().InitializeFirebase(false);
  runner().Advance(6);
  EXPECT_FALSE(fm().canCallStartUpScene);
  EXPECT_EQ(sim.remoteConfig->fetchRequests(), 0);
  EXPECT_EQ(sim.firebaseApp->checks(), 0);
  EXPECT_FALSE(fm().isFirebaseOkToUse());
  fm().managerSwitches.StartOpenAdLogic = false;  // taken up by the app-open manager

  engine().application().SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  sim.remoteConfig->SetServerValue("AdsConfig",
                                   Remote({{"Configs", {{"Config", {{"SDK_adTimerInter", 21}}}}}}));
  fm().InitializeFirebase(true);
  ASSERT_TRUE(runner().RunUntil([this] { return fm().managerSwitches.InitSDKManually.load(); }, 5));
  EXPECT_EQ(sim.remoteConfig->serverFetches(), 1);
  EXPECT_EQ(Quintara::Instance()->adTimerInter, 21);
  EXPECT_FALSE(fm().managerSwitches.StartOpenAdLogic);
  EXPECT_TRUE(
      log().Contains("Quintara: Cannot Call StartOpenAdLogic because of the check.: Call from Default"));
}

TEST_F(RemoteConfiguration, AFetchThatNeverAnswersIsReleasedByTheFailSafeAfterFiveSeconds) {
  StartedFacade();
  sim.remoteConfig->SetFetchFailure(Failure::NeverAnswers);
  fm().InitializeFirebase(false);
  runner().Advance(4.9);
  EXPECT_TRUE(fm().canCallStartUpScene);
  EXPECT_TRUE(fm().isFirebaseOkToUse());
  runner().Advance(0.2);
  EXPECT_FALSE(fm().canCallStartUpScene);
  EXPECT_TRUE(log().Contains("Quintara: Firebase Fail Safe Applied."));
  EXPECT_TRUE(log().Contains("Quintara: CanCallStartupScene from Call from Timer Logic"));
}

// Fetch failures still activate and apply what is in force: the registered defaults.
struct FailureCase {
  const char* name;
  Failure failure;
};
using testing_support::PrintTo;  // cases print as their names

class FetchFailing : public RemoteConfiguration, public testing::WithParamInterface<FailureCase> {};

TEST_P(FetchFailing, AppliesTheDefaultsAndReleasesTheStartUp) {
  Quintara& q = StartedFacade();
  sim.remoteConfig->SetServerValue("AdsConfig",
                                   Remote({{"Configs", {{"Config", {{"SDK_adTimerInter", 99}}}}}}));
  sim.remoteConfig->SetFetchFailure(GetParam().failure);
  ASSERT_TRUE(RunInit());
  EXPECT_EQ(q.adTimerInter, 30);  // the shipped document, registered as the default
  EXPECT_TRUE(log().Contains("Quintara: CanCallStartupScene from Call from Default"));
  EXPECT_FALSE(log().Contains("Fail Safe Applied"));
}

INSTANTIATE_TEST_SUITE_P(Modes, FetchFailing,
                         testing::Values(FailureCase{"Error", Failure::Error},
                                         FailureCase{"NoInternet", Failure::NoInternet}),
                         testing_support::CaseName);

TEST_F(RemoteConfiguration, AFailedDependencyCheckReleasesTheStartUpAndLeavesFirebaseUnready) {
  StartedFacade();
  sim.firebaseApp->SetStatus(platform::DependencyStatus::UnavailableUpdaterequired);
  ASSERT_TRUE(RunInit());
  EXPECT_FALSE(fm().isFirebaseOkToUse());
  EXPECT_TRUE(
      log().Contains("Quintara: Could not resolve all Firebase dependencies: UnavailableUpdaterequired"));
  EXPECT_EQ(fm().GetRemoteLong("interAdDelay_Wolf", 17), 17);
}

TEST_F(RemoteConfiguration, AFailedActivationAppliesNothingAndTheFailSafeReleases) {
  Quintara& q = StartedFacade();
  sim.remoteConfig->SetActivateFails(true);
  sim.remoteConfig->SetServerValue("AdsConfig",
                                   Remote({{"Configs", {{"Config", {{"SDK_adTimerInter", 99}}}}}}));
  ASSERT_TRUE(RunInit());
  EXPECT_EQ(q.adTimerInter, 0);
  EXPECT_TRUE(log().Contains("Quintara: CanCallStartupScene from Call from Timer Logic"));
}

TEST_F(RemoteConfiguration, TypedGettersReturnTheCallersDefaultUntilReadyAndOnAnyFailure) {
  StartedFacade();
  EXPECT_EQ(fm().GetRemoteLong("Var1", 77), 77);
  EXPECT_TRUE(log().Contains("Quintara: Firebase not ready. Returning default value for key: Var1"));
  sim.remoteConfig->LoadValuesJson(R"({"count": 12, "ratio": 0.5, "flag": true, "word": "hi", "bad": "x1"})");
  ASSERT_TRUE(RunInit());
  EXPECT_EQ(fm().GetRemoteLong("count", 0), 12);
  EXPECT_DOUBLE_EQ(fm().GetRemoteValueDouble("ratio", 0), 0.5);
  EXPECT_TRUE(fm().GetRemoteValueBool("flag", false));
  EXPECT_EQ(fm().GetRemoteValueString("word", ""), "hi");
  EXPECT_TRUE(log().Contains("Quintara: Retrieved remote value for key: count. Value: 12"));
  EXPECT_TRUE(log().Contains("Quintara: Retrieved remote boolean value for key: flag. Value: True"));
  EXPECT_TRUE(log().Contains("Quintara: Retrieved remote string value for key: word. Value: hi"));

  EXPECT_EQ(fm().GetRemoteLong("bad", 5), 5);
  EXPECT_FALSE(fm().GetRemoteValueBool("bad", false));
  EXPECT_DOUBLE_EQ(fm().GetRemoteValueDouble("missing", 2.5), 2.5);
  EXPECT_TRUE(
      log().Contains("Quintara: [Error] Exception while retrieving remote value for key: bad. Returning "
                     "default value. Exception: "));
  EXPECT_TRUE(log().Contains("[Error] Exception while retrieving remote boolean value for key: bad."));
  EXPECT_TRUE(log().Contains("[Error] Exception while retrieving remote double value for key: missing."));
}

TEST_F(RemoteConfiguration, GameHooksAddDefaultsAndRunAfterTheValuesAreApplied) {
  StartedFacade();
  Make("Defaults").AddComponent<quintara::SetFirebaseDefaults>();
  runner().Frame();
  ASSERT_TRUE(RunInit());
  const auto& d = sim.remoteConfig->defaults();
  EXPECT_EQ(d.at("Var`"), "1");
  EXPECT_EQ(d.at("Var3"), "4");
  EXPECT_TRUE(d.contains("AdsConfig"));
  EXPECT_TRUE(d.contains("LTVjson_Android"));
  EXPECT_EQ(fm().GetRemoteLong("Var2", 0), 3);
  EXPECT_TRUE(log().Contains("Quintara: customRemote End"));
  EXPECT_TRUE(log().Contains("Quintara: Custom Default Values Set."));
  EXPECT_TRUE(log().Contains("Quintara: fetchRemoteValues"));
}

TEST_F(RemoteConfiguration, TheSessionNumberCountsLaunches) {
  Quintara& q = MakeFacade();
  fm().updateSessionNumber();
  EXPECT_EQ(q.SDKsessionNumber, 1);
  fm().updateSessionNumber();
  EXPECT_EQ(engine().prefs().GetInt("SDKsessionNumber"), 2);
  EXPECT_TRUE(log().Contains("Quintara: User Session No is 2"));
}

struct QualityCase {
  bool adjuster, disableOnLowMemory;
  DeviceQualityLevel quality;
  bool poor;
};
void PrintTo(const QualityCase& c, std::ostream* os) {
  *os << (c.adjuster ? "adjuster" : "no adjuster") << ", "
      << (c.disableOnLowMemory ? "stops on low memory" : "never stops") << ", "
      << quintara::ToString(c.quality);
}

class QualityStop : public RemoteConfiguration, public testing::WithParamInterface<QualityCase> {};

TEST_P(QualityStop, OnlyAnEnabledAdjusterOnAPoorDeviceStopsTheSdk) {
  MakeFacade();
  fm().managerSwitches.EnableQualityAdjuster = GetParam().adjuster;
  fm().DisableSDKOnLowMemory = GetParam().disableOnLowMemory;
  fm().managerSwitches.CurrentQuality = GetParam().quality;
  EXPECT_EQ(fm().isQualityPoor(), GetParam().poor);
  EXPECT_EQ(log().Contains("Device Quality Poor : SDK Working Stopped."), GetParam().poor);
}

INSTANTIATE_TEST_SUITE_P(Cases, QualityStop,
                         testing::Values(QualityCase{true, true, DeviceQualityLevel::Poor, true},
                                         QualityCase{false, true, DeviceQualityLevel::Poor, false},
                                         QualityCase{true, false, DeviceQualityLevel::Poor, false},
                                         QualityCase{true, true, DeviceQualityLevel::Low, false},
                                         QualityCase{true, true, DeviceQualityLevel::UnDefined, false}),
                         testing_support::CaseName);

TEST_F(RemoteConfiguration, TheLaunchOpenAdNeedsShowOnLaunchAndTheSessionNumber) {
  Quintara& q = MakeFacade();
  quintara::ReplaceShippedResource(
      "AdsConfig", R"({"OpenAds":{"OpenAd":{"ShowOnLaunch":true,"LaunchOpenAdSessionNumber":3}}})");
  reader().getfromFile();
  q.SDKsessionNumber = 2;
  EXPECT_FALSE(fm().shouldShowOpenAdsOnStartUpBasedOnSessionNumber());
  EXPECT_TRUE(log().Contains("Quintara: OpenAds are Disabled because of Session Numbers."));
  q.SDKsessionNumber = 3;
  EXPECT_TRUE(fm().shouldShowOpenAdsOnStartUpBasedOnSessionNumber());
}

TEST_F(RemoteConfiguration, TheRevenueThresholdsComeFromTheRemoteDocumentOrStayInForce) {
  StartedFacade();
  EXPECT_DOUBLE_EQ(fm().LtvDay1Top10, static_cast<double>(0.035131999931763858f));
  sim.remoteConfig->SetServerValue("LTVjson_Android", R"({"ltvjson":{"AdLTV_OneDay_Top10Percent":0.5}})");
  ASSERT_TRUE(RunInit());
  EXPECT_DOUBLE_EQ(fm().LtvDay1Top10, 0.5);
  EXPECT_DOUBLE_EQ(fm().LtvDay1Top50, static_cast<double>(0.0024639999028295279f));

  fm().LTVjson = "not a document";
  fm().loadLTVData();
  EXPECT_DOUBLE_EQ(fm().LtvDay1Top10, 0.5);
}

TEST_F(RemoteConfiguration, TheQualityAdjusterStartsWhenEnabledAndPresent) {
  StartedFacade();
  std::vector<std::string> callers;
  fm().managerSwitches.AdjustQualitySettings = [&callers](const std::string& c) { callers.push_back(c); };
  sim.remoteConfig->SetServerValue("AdsConfig",
                                   Remote({{"Configs", {{"Config", {{"EnableQualityAdjuster", true}}}}}}));
  ASSERT_TRUE(RunInit());
  EXPECT_THAT(callers, testing::ElementsAre("FirebaseManager"));
  EXPECT_TRUE(log().Contains("Quintara: Quality Adjuster has Started."));
}

TEST_F(RemoteConfiguration, TheTimeOfDayEventNamesTheLocalThreeHourWindow) {
  StartedFacade();
  MakeFirebaseReady();
  sim.events->Clear();
  auto midnight = std::chrono::floor<std::chrono::days>(engine().clock().UtcNow());
  const std::pair<int, const char*> cases[] = {{0, "TimeOfTheDay_GameStart_10_01_PM"},
                                               {2, "TimeOfTheDay_GameStart_01_04_AM"},
                                               {9, "TimeOfTheDay_GameStart_07_10_AM"},
                                               {13, "TimeOfTheDay_GameStart_01_04_PM"},
                                               {23, "TimeOfTheDay_GameStart_10_01_AM"}};
  for (auto [hour, name] : cases) {
    engine().clock().SetUtcNow(midnight + std::chrono::hours(hour));
    Quintara::Instance()->LogGameStartTimeOfTheDay();
    EXPECT_EQ(Firebase().back().name, name) << hour;
  }
}

TEST_F(RemoteConfiguration, RemoteValuesAnswersThirtyUntilInitialisedThenTheRemoteDelay) {
  Make("Remote").AddComponent<quintara::RemoteValues>();
  auto* rv = quintara::RemoteValues::Instance();
  ASSERT_TRUE(rv);
  EXPECT_DOUBLE_EQ(rv->interdelay(), 30);
  EXPECT_TRUE(rv->QuickRace());
  EXPECT_EQ(rv->ModeState(2), '2');
  rv->iniliaze();
  EXPECT_DOUBLE_EQ(rv->interdelay(), 30);  // the registered default until the fetch activates
  sim.remoteConfig->SetServerValue("interAdDelay_Wolf", "45");
  rv->FetchDataAsync();
  runner().Advance(1);
  EXPECT_DOUBLE_EQ(rv->interdelay(), 45);
  EXPECT_FALSE(rv->QuickRace());  // unknown to the service: its static value
  EXPECT_EQ(log().lines().size(), 0u);
}

TEST_F(RemoteConfiguration, RemoteValuesKeepsItsDefaultWhenTheManagerReplacesTheServiceDefaults) {
  StartedFacade();
  auto& rv = Make("Remote").AddComponent<quintara::RemoteValues>();
  rv.iniliaze();
  runner().Advance(1);
  ASSERT_TRUE(RunInit());  // registers the manager's own defaults, which replace the reader's
  EXPECT_FALSE(sim.remoteConfig->defaults().contains("interAdDelay_Wolf"));
  EXPECT_DOUBLE_EQ(rv.interdelay(), 30);
}

}  // namespace
