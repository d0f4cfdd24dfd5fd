/*
 * Plays the viewer of the simulated networks' full-screen ads and describes the screen as JSON
 * lines. The constructor registers the object as audience and the destructor takes it off again,
 * so the simulation must outlive it. Opened stores an ad with its two callbacks; Tick, CloseAd,
 * Leave or a further Opened ends it through Finish, which reports the outcome. An ad runs out only
 * when Tick is called, as no timer does it.
 */
#include "serve/AdScreen.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "sim/Install.h"

namespace serve {

namespace {

const char* AdMobPlace(platform::AdPosition p) {
  switch (p) {
    case platform::AdPosition::Top:
      return "top";
    case platform::AdPosition::Bottom:
      return "bottom";
    case platform::AdPosition::TopLeft:
      return "top-left";
    case platform::AdPosition::TopRight:
      return "top-right";
    case platform::AdPosition::BottomLeft:
      return "bottom-left";
    case platform::AdPosition::BottomRight:
      return "bottom-right";
    case platform::AdPosition::Center:
      return "center";
  }
  return "bottom";
}

const char* MaxPlace(platform::MaxBannerPosition p) {
  static constexpr const char* kNames[] = {"top-left",    "top",         "top-right",
                                           "center",      "center-left", "center-right",
                                           "bottom-left", "bottom",      "bottom-right"};
  // The cast to an unsigned type turns a negative value into a huge one, so the single bound check
  // covers both ends.
  const auto i = static_cast<std::size_t>(p);
  return i < std::size(kNames) ? kNames[i] : "bottom";
}

double Rounded(double v) {
  return std::round(v * 10) / 10;
}

}  // namespace

AdScreen::AdScreen(engine::Engine& engine, const sim::Simulation& simulation)
    : engine_(engine), simulation_(simulation) {
  if (simulation_.adMob) simulation_.adMob->SetAudience(this);
  if (simulation_.max) simulation_.max->SetAudience(this);
}

AdScreen::~AdScreen() {
  if (simulation_.adMob) simulation_.adMob->SetAudience(nullptr);
  if (simulation_.max) simulation_.max->SetAudience(nullptr);
}

double AdScreen::now() const {
  return engine_.time().unscaledTime();
}

double AdScreen::left() const {
  // Counts down on unscaled time: a 30 second ad opened at 100 has 17.5 left at 112.5. It stops at
  // 0, which Tick takes as the end.
  return std::max(0.0, ad_.seconds - (now() - openedAt_));
}

bool AdScreen::closable() const {
  if (ad_.format == sim::AdLedger::Format::Interstitial) return now() - openedAt_ >= kInterstitialCloseAfter;
  return true;
}

void AdScreen::Opened(const sim::ScreenAd& ad, Tap tap, End end) {
  // An ad still up is ended first, or its end callback would be overwritten below and never
  // called.
  if (up_) Finish(tapped_ ? sim::ShowPlan::Outcome::Tapped : sim::ShowPlan::Outcome::Watched);
  up_ = true;
  ad_ = ad;
  openedAt_ = now();
  tapped_ = false;
  tap_ = std::move(tap);
  end_ = std::move(end);
}

void AdScreen::Finish(sim::ShowPlan::Outcome outcome) {
  up_ = false;
  // The state is cleared before the callback runs, so a callback that opens the next ad through
  // Opened finds no ad up, and what it stores is not wiped afterwards.
  End end = std::move(end_);
  end_ = nullptr;
  tap_ = nullptr;
  if (end) end(outcome);
}

void AdScreen::Tick() {
  if (up_ && left() <= 0) Finish(tapped_ ? sim::ShowPlan::Outcome::Tapped : sim::ShowPlan::Outcome::Watched);
}

void AdScreen::TapAd() {
  if (!up_ || tapped_) return;
  // Set before the callback, so an ad counts one tap however often it is clicked. The ad stays up;
  // the tap shows in the outcome if it runs out.
  tapped_ = true;
  if (tap_) tap_();
}

bool AdScreen::CloseAd() {
  if (!up_ || !closable()) return false;
  Finish(sim::ShowPlan::Outcome::ClosedEarly);
  return true;
}

void AdScreen::Leave() {
  if (up_) Finish(sim::ShowPlan::Outcome::ClosedEarly);
}

std::string AdScreen::Line() const {
  nlohmann::json line = {{"k", "fs"}, {"up", up_ ? 1 : 0}};
  if (up_) {
    line["f"] = sim::AdLedger::NameOf(ad_.format);
    line["net"] = sim::AdLedger::NameOf(ad_.network);
    line["len"] = Rounded(ad_.seconds);
    line["left"] = Rounded(left());
    line["close"] = closable() ? 1 : 0;
    line["rw"] = ad_.rewarded ? 1 : 0;
    line["tap"] = tapped_ ? 1 : 0;
  }
  return line.dump();
}

std::string AdScreen::BannerLine() const {
  nlohmann::json on = nlohmann::json::array();
  // While the application stands still the list goes out empty, whatever the ledger holds.
  const bool up = !engine_.application().standsStill();
  for (const sim::AdLedger::Entry& e : simulation_.ledger->entries()) {
    if (e.fullScreen() || e.end != sim::AdLedger::End::Up || !up) continue;
    const bool mrec = e.format == sim::AdLedger::Format::MRec;
    std::string place = mrec ? "bottom-right" : "bottom";
    if (e.network == sim::AdLedger::Network::AdMob && simulation_.adMob) {
      // The last live view with the entry's unit id decides the place; with none, the default
      // above stays.
      for (const auto& v : simulation_.adMob->bannerViews())
        if (!v->destroyed() && v->unitId() == e.unitId) place = AdMobPlace(v->GetPosition());
    } else if (simulation_.max) {
      const sim::SimMax::View* v = mrec ? simulation_.max->mrec(e.unitId) : simulation_.max->banner(e.unitId);
      if (v) place = MaxPlace(v->position);
    }
    on.push_back({{"f", sim::AdLedger::NameOf(e.format)},
                  {"net", sim::AdLedger::NameOf(e.network)},
                  {"pos", place},
                  {"w", mrec ? 300 : 320},
                  {"h", mrec ? 250 : 50}});
  }
  return nlohmann::json{{"k", "bn"}, {"on", std::move(on)}}.dump();
}

}  // namespace serve
