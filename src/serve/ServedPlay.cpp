#include "serve/ServedPlay.h"

#include <algorithm>
#include <charconv>

#include "engine/Runner.h"
#include "engine/Text.h"
#include "game/flow/GameManager.h"
#include "game/flow/SavedKeys.h"
#include "scenes/PlayDirectory.h"
#include "scenes/trace/TraceRecorder.h"
#include "serve/AdScreen.h"
#include "serve/PanelView.h"
#include "serve/PersonInput.h"
#include "serve/PlayPage.h"
#include "serve/RealTimeRunner.h"
#include "serve/StreamHub.h"
#include "sim/Install.h"

namespace serve {

namespace {
constexpr int kScreenEvery = 6;        // frames between two looks at the panels, the ad and the banners
constexpr double kToastSeconds = 3.5;  // a toast stays this long on screen
constexpr int kOpenWorldScene = 3;

int Number(const engine::Text* label) {
  int value = 0;
  if (label) std::from_chars(label->text().data(), label->text().data() + label->text().size(), value);
  return value;
}
}  // namespace

// The chapters as the person played them: each start, win (with the coins its panel paid) and loss.
struct ServedPlay::Tally {
  std::vector<scenes::ChapterPlay> plays;
  const void* session = nullptr;
  int chapter = 0;
  bool ended = false;
  double startedAt = 0;
  bool openWorld = false;

  void Look(engine::Engine& engine) {
    if (engine.scenes().GetActiveScene().buildIndex == kOpenWorldScene) openWorld = true;
    game::GameManager* gm = game::GameManager::Instance.get();
    if (!gm) return;
    if (gm != session || gm->CurrentLevelIndex != chapter ||
        (ended && !gm->chapterCompleted() && !gm->lossUnderWay())) {
      session = gm;
      chapter = gm->CurrentLevelIndex;
      ended = false;
      startedAt = engine.time().time();
    }
    if (!ended && (gm->chapterCompleted() || gm->lossUnderWay())) {
      ended = true;
      // A loss is the person's own: it counts as asked for.
      plays.push_back(
          {chapter, gm->chapterCompleted(), !gm->chapterCompleted(), 0, engine.time().time() - startedAt});
    }
    if (ended && !plays.empty() && plays.back().won)
      if (const scenes::PlayDirectory* d = scenes::PlayDirectory::Current.get())
        plays.back().paid = std::max(plays.back().paid, Number(d->paidLabel.get()));
  }
};

ServedPlay::ServedPlay(engine::Runner& runner, const sim::Simulation& simulation, const ServeRequest& request)
    : runner_(runner),
      simulation_(simulation),
      request_(request),
      hub_(std::make_unique<StreamHub>()),
      input_(std::make_unique<PersonInput>()),
      ads_(std::make_unique<AdScreen>(runner.engine(), simulation)),
      tally_(std::make_unique<Tally>()),
      server_(std::make_unique<PlayServer>(request.address, PlayPage::Html(), *hub_, *input_)) {}

ServedPlay::~ServedPlay() {
  hub_->Close();
  server_.reset();
}

std::string ServedPlay::Url() const {
  return server_->Url();
}

void ServedPlay::Publish(std::string& last, std::string line) {
  if (line == last) return;
  hub_->Write(line);
  last = std::move(line);
}

std::string ServedPlay::Toast() const {
  if (!simulation_.android || simulation_.android->toasts().empty()) return {};
  const auto& t = simulation_.android->toasts().back();
  const std::chrono::duration<double> age = runner_.engine().clock().UtcNow() - t.at;
  return age.count() < kToastSeconds ? t.text : std::string();
}

void ServedPlay::AfterFrame(long long frame) {
  engine::Engine& engine = runner_.engine();
  tally_->Look(engine);
  // The ad's countdown and its close button change while nothing else does.
  if (ads_->up() || frame % kScreenEvery == 0) Publish(lastAd_, ads_->Line());
  if (frame % kScreenEvery != 0) return;
  if (const scenes::PlayDirectory* d = scenes::PlayDirectory::Current.get())
    Publish(lastUi_, PanelView::Line(d->gameObject().world(), Toast()));
  Publish(lastBanners_, ads_->BannerLine());
}

scenes::PlaySummary ServedPlay::Run(scenes::Playthrough& playthrough, const std::function<bool()>& stop) {
  engine::Engine& engine = runner_.engine();
  scenes::PlaySummary summary;
  summary.balanceBefore = game::SavedKeys::TotalCoins.Get(engine.prefs());
  auto& recorder =
      scenes::trace::TraceRecorder::Attach(engine, *hub_, &simulation_.decisions->decisions(), 1);
  playthrough.Boot();
  long long frame = 0;
  RealTimeRunner(runner_, request_.speed)
      .Run([&] { return runner_.quit() || stop(); },
           [&] {
             input_->Apply(*ads_);
             ads_->Tick();
           },
           [&] { AfterFrame(++frame); });
  // The person closes the app: a full-screen ad up now is closed with it.
  ads_->Leave();
  engine.application().SetFocus(false);
  runner_.Frame();
  engine.application().Quit();
  runner_.Frame();
  recorder.Finish();
  hub_->Write(R"({"k":"over"})");
  hub_->Close();
  summary.plays = tally_->plays;
  // The person chose what to play: the chapters asked for are the ones they played to an end.
  for (const scenes::ChapterPlay& p : summary.plays)
    if (std::find(summary.asked.begin(), summary.asked.end(), p.chapter) == summary.asked.end())
      summary.asked.push_back(p.chapter);
  for (const scenes::ChapterPlay& p : summary.plays) summary.coinsEarned += p.paid;
  summary.balance = game::SavedKeys::TotalCoins.Get(engine.prefs());
  summary.openWorld = tally_->openWorld;
  summary.gameSeconds = engine.time().time();
  summary.leftEarly = true;
  return summary;
}

}  // namespace serve
