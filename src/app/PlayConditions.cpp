#include "app/PlayConditions.h"

#include <fmt/core.h>

#include <cmath>
#include <map>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "quintara/core/Quintara.h"
#include "quintara/glue/NoInternetDialog.h"

namespace app {

namespace {

double Seconds(const std::string& option, const std::string& text, const std::string& part) {
  std::size_t used = 0;
  double v = -1;
  try {
    v = std::stod(part, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != part.size() || !(v >= 0) || !std::isfinite(v))
    throw std::invalid_argument(option + " takes AT:FOR in seconds, not \"" + text + "\"");
  return v;
}

}  // namespace

Stretch Stretch::Parse(const std::string& option, const std::string& text) {
  auto colon = text.find(':');
  if (colon == std::string::npos) throw std::invalid_argument(option + " takes AT:FOR, not \"" + text + "\"");
  Stretch s{Seconds(option, text, text.substr(0, colon)), Seconds(option, text, text.substr(colon + 1))};
  if (s.seconds <= 0) throw std::invalid_argument(option + ": FOR must be above 0 in \"" + text + "\"");
  return s;
}

void PlayConditions::Start() {
  // The device's own doings, like the outside services' answers, keep their times while an ad
  // covers the app or the app is away: they are not frames of the game.
  engine::Scheduler& scheduler = engine().scheduler();
  if (networkDrop) (void)scheduler.StartAnswer(Live(*this, *networkDrop, &PlayConditions::Drop));
  if (background) (void)scheduler.StartAnswer(Live(*this, *background, &PlayConditions::Leave));
}

engine::Routine PlayConditions::Live(PlayConditions& self, Stretch stretch,
                                     void (PlayConditions::*change)(bool)) {
  engine::Ref<PlayConditions> ref(self);
  engine::Engine& e = self.engine();
  co_await engine::RealSeconds(stretch.at - e.time().unscaledTime());
  if (PlayConditions* c = ref.get()) (c->*change)(true);
  co_await engine::RealSeconds(stretch.at + stretch.seconds - e.time().unscaledTime());
  if (PlayConditions* c = ref.get()) (c->*change)(false);
}

void PlayConditions::Drop(bool begins) {
  (begins ? dropped_ : dropOver_) = true;
  engine().application().SetInternetReachability(
      begins ? engine::NetworkReachability::NotReachable
             : engine::NetworkReachability::ReachableViaLocalAreaNetwork);
}

void PlayConditions::Leave(bool begins) {
  (begins ? away_ : awayOver_) = true;
  engine().application().SetFocus(!begins);
}

void PlayConditions::Update(float) {
  if (dropOver_) TapRetryIfTheDialogIsUp();
}

void PlayConditions::TapRetryIfTheDialogIsUp() {
  quintara::Quintara* q = quintara::Quintara::Instance();
  engine::GameObject* dialog = q ? q->NoInternetDialog.get() : nullptr;
  if (!dialog || !dialog->activeSelf()) return;
  if (auto* d = dialog->GetComponent<quintara::NoInternetDialog>()) d->retry();
}

std::vector<std::string> PlayConditions::happened() const {
  std::vector<std::string> out;
  auto text = [](const char* what, const Stretch& s, bool over) {
    return fmt::format("{} at {:.1f} s for {:.1f} s{}", what, s.at, s.seconds,
                       over ? "" : " (still at the end)");
  };
  if (networkDrop && dropped_) out.push_back(text("connection dropped", *networkDrop, dropOver_));
  if (background && away_) out.push_back(text("away from the app", *background, awayOver_));
  return out;
}

}  // namespace app
