#include "quintara/rating/RateUsScript.h"

#include <string>

#include "engine/Engine.h"
#include "platform/Await.h"
#include "platform/Services.h"

namespace quintara {

namespace {

// The store's answers come back through a completion that outlives the panel (it may hide before
// they arrive), so the wait belongs to no component.
engine::Routine RequestAndLaunch(engine::Engine& e, std::shared_ptr<platform::ReviewManager> client) {
  auto request = client->RequestReviewFlow();
  auto requested = platform::Answered(request);
  co_await requested;
  const platform::ReviewFlowAnswer answer = request->value();
  if (answer.error != platform::ReviewErrorCode::NoError || !answer.info) {
    e.log().Error(platform::ToString(answer.error));
    co_return;
  }
  auto launch = client->LaunchReviewFlow(*answer.info);
  auto launched = platform::Answered(launch);
  co_await launched;
}

}  // namespace

void RateUsScript::ShowStars(int n) {
  for (int i = 0; i <= n && i < static_cast<int>(star.size()); ++i)
    if (engine::GameObject* s = star[i].get()) s->SetActive(true);
}

void RateUsScript::FillStar(int n) {
  ShowStars(n);
  RateUsNativePanel();
}

void RateUsScript::CloseRateUs(int n) {
  ShowStars(n);
  Invoke(0.2, [this] { NoThanks(); });
}

void RateUsScript::NoThanks() {
  if (engine::GameObject* panel = rateUs.get()) panel->SetActive(false);
  if (engine::GameObject* win = WinPanel.get()) win->SetActive(true);
}

void RateUsScript::RateUsNativePanel() {
  try {
    auto* services = dynamic_cast<platform::Services*>(engine().services());
    platform::PlayReview* store = services ? services->playReview() : nullptr;
    if (!store) throw std::runtime_error("the store's review service is not available");
    (void)engine().scheduler().Start(nullptr, RequestAndLaunch(engine(), store->CreateReviewManager()));
  } catch (const std::exception& e) {
    engine().log().Error(e.what());
  }
  Invoke(0.2, [this] { NoThanks(); });
}

}  // namespace quintara
