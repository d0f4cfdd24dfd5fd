#include "quintara/launch/SdkObject.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "quintara/attribution/Quintara_AppsFlyer.h"
#include "quintara/core/Quintara.h"
#include "quintara/formats/AdmobBanners.h"
#include "quintara/formats/AdmobRVInter.h"
#include "quintara/formats/InterestitialsManager.h"
#include "quintara/formats/MaxBanners.h"
#include "quintara/formats/RVManager.h"
#include "quintara/glue/NoInternetDialog.h"
#include "quintara/launch/OpenAdsManager.h"
#include "quintara/quality/QualityAdjuster.h"
#include "quintara/rating/GooglePlayReviewManager.h"
#include "quintara/remote/ByteBrewHelper.h"
#include "quintara/remote/FbAnalytics.h"
#include "quintara/remote/RemoteValues.h"
#include "quintara/remote/SetFirebaseDefaults.h"

namespace quintara {

namespace {

engine::GameObject& Child(engine::World& world, engine::GameObject& parent, const std::string& name,
                          bool active = false) {
  engine::GameObject& o = world.CreateGameObject(name, &parent.transform());
  o.SetActive(active);
  return o;
}

void SetUnits(Quintara& q, const SdkSceneValues& v) {
  const std::string& a = v.unitPrefixAdmob;
  const std::string& m = v.unitPrefixMax;
  q.AdmobOpenAdID = a + "-openad";
  q.AdmobBannerID = a + "-banner";
  q.AdmobBigBannerID = a + "-mrec";
  q.AdmobInterID = a + "-inter";
  q.AdmobRVideoID = a + "-rv";
  q.AdmobRVInterID = a + "-rvinter";
  q.ApplovinOpenAdID = m + "-openad";
  q.ApplovinBannerUnitID = m + "-banner";
  q.ApplovinBigBannerUnitID = m + "-mrec";
  q.ApplovoinInterestitialUnitID = m + "-inter";
  q.ApplovoinRewardedVideoUnitID = m + "-rv";
}

}  // namespace

SdkObject BuildSdkObject(engine::World& world, const SdkSceneValues& values) {
  engine::GameObject& root = world.CreateGameObject("Quintara");
  Quintara& q = root.AddComponent<Quintara>();
  q.SplashSceneName = values.SplashSceneName;
  q.MainMenuSceneName = values.MainMenuSceneName;
  q.EnableByteBrew = values.EnableByteBrew;
  q.EnableAppsflyer = values.EnableAppsflyer;
  q.EnableBannerOnInit = values.EnableBannerOnInit;
  q.isChildDirected = values.isChildDirected;
  SetUnits(q, values);
  OpenAdsManager& openAds = root.AddComponent<OpenAdsManager>();
  root.AddComponent<InterestitialsManager>();
  root.AddComponent<RVManager>();
  root.AddComponent<AdmobBanners>();
  root.AddComponent<MaxBanners>();
  root.AddComponent<GooglePlayReviewManager>();
  root.AddComponent<QualityAdjuster>();
  root.AddComponent<RemoteValues>();
  root.AddComponent<FbAnalytics>();
  root.AddComponent<SetFirebaseDefaults>();

  engine::GameObject& rvInter = Child(world, root, "RVInterObj");
  rvInter.AddComponent<AdmobRVInter>();
  q.RVInterObj = &rvInter;
  engine::GameObject& byteBrew = Child(world, root, "ByteBrewHelper");
  byteBrew.AddComponent<ByteBrewHelper>();
  q.ByteBrewHelperObj = &byteBrew;
  engine::GameObject& appsFlyer = Child(world, root, "AppsFlyer");
  appsFlyer.AddComponent<Quintara_AppsFlyer>();
  q.AppsFlyerObj = &appsFlyer;
  q.OpenAdBG = &Child(world, root, "OpenAdBG");

  engine::GameObject& dialogObject = Child(world, root, "NoInternetDialog");
  auto& dialog = dialogObject.AddComponent<NoInternetDialog>();
  dialog.landscape = &Child(world, dialogObject, "Landscape");
  dialog.portrait = &Child(world, dialogObject, "Portrait");
  q.NoInternetDialog = &dialogObject;
  return {&root, &q, &openAds};
}

}  // namespace quintara
