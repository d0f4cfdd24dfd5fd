#include "quintara/glue/InterAdHandler.h"

#include <cstdio>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "quintara/display/GameplayAdBinding.h"
#include "quintara/remote/RemoteValues.h"

namespace quintara {

namespace {
constexpr int kCountdown = 3;

constexpr double kDelayBeforeRemoteValues = 30;

// The remote delay, or its fixed value while the remote values are not there.
double Delay() {
  const RemoteValues* values = RemoteValues::Instance();
  return values ? values->interdelay() : kDelayBeforeRemoteValues;
}
}  // namespace

void InterAdHandler::Start() {
  StartCoroutine(TimedInterstitials());
}

void InterAdHandler::ShowCount(int count) {
  if (engine::Text* text = coundownText.get()) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d", count);
    text->SetText(digits);
  }
}

engine::Routine InterAdHandler::TimedInterstitials() {
  for (;;) {
    const bool online =
        engine().application().internetReachability() != engine::NetworkReachability::NotReachable;
    if (!online) {
      engine().log().Error(" Internet is not Available :");
      co_await engine::Seconds(Delay());
    } else {
      co_await engine::Seconds(Delay());
      if (engine::GameObject* panel = adPanel.get()) panel->SetActive(true);
      int count = kCountdown;
      ShowCount(count);
      co_await engine::Seconds(1);
      while (--count > 0) {
        ShowCount(count);
        co_await engine::Seconds(1);
      }
      ShowCount(0);
      co_await engine::Seconds(1);
      if (GameplayAdBinding::available()) GameplayAdBinding::ShowInterstitial();
      if (engine::GameObject* panel = adPanel.get()) panel->SetActive(false);
      co_await engine::Seconds(Delay());
    }
    engine().log().Error(std::to_string(Delay()));
  }
}

}  // namespace quintara
