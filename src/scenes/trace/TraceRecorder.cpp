#include "scenes/trace/TraceRecorder.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "game/flow/GameManager.h"
#include "game/hunting/FoodForQueen.h"
#include "game/hunting/PreyBase.h"
#include "game/navigation/Arrow.h"
#include "game/navigation/Checkpoints.h"
#include "quintara/core/Quintara.h"
#include "scenes/PlayDirectory.h"
#include "scenes/standins/EnemyAnimal.h"
#include "scenes/standins/HoldButton.h"
#include "scenes/standins/Joystick.h"
#include "scenes/standins/MeatCarrier.h"
#include "scenes/standins/Waypoints.h"

namespace scenes::trace {

namespace {

constexpr double kLtvStep = 0.00005;  // the running LTV is written when it moved by this much

int Heading(const engine::Transform& t) {
  int y = static_cast<int>(std::lround(t.eulerAngles().y)) % 360;
  return y < 0 ? y + 360 : y;
}

float Tenth(float v) {
  return std::round(v * 10) / 10;
}

bool Contains(const std::string& name, std::string_view part) {
  return name.find(part) != std::string::npos;
}

const char* SolidKind(const engine::GameObject& o) {
  const std::string& n = o.name();
  if (Contains(n, "Gate") || Contains(n, "gate") || Contains(n, "Cage") || Contains(n, "cage")) return "gate";
  return "wall";
}

float SphereRadius(const engine::GameObject& o, float fallback) {
  const auto* s = o.GetComponent<engine::SphereCollider>();
  if (!s) return fallback;
  const engine::Vector3 scale = o.transform().lossyScale();
  return s->radius() * std::max(scale.x, scale.z);
}

bool FixtureOn(const engine::GameObject* o, const engine::Component* part) {
  return o && o->activeInHierarchy() && (!part || part->isActiveAndEnabled());
}

}  // namespace

TraceRecorder& TraceRecorder::Attach(engine::Engine& engine, TraceSink& writer,
                                     const std::vector<sim::AdDecision>* decisions, int every) {
  engine::GameObject& object = engine.world().CreateGameObject("TraceRecorder");
  engine.world().DontDestroyOnLoad(object);
  auto& recorder = object.AddComponent<TraceRecorder>();
  recorder.writer_ = &writer;
  recorder.decisions_ = decisions;
  recorder.every_ = std::max(1, every);
  return recorder;
}

double TraceRecorder::now() const {
  return gameObject().world().engine().time().unscaledTime();
}

void TraceRecorder::LateUpdate(float /*deltaTime*/) {
  if (frame_++ % every_ == 0) Sample();
}

void TraceRecorder::Finish() {
  Sample();
  WriteDecisions(true);
  line_.Begin("end").Field("t", now(), 2).FieldInt("frames", samples_);
  Emit();
}

void TraceRecorder::Sample() {
  if (!writer_) return;
  ++samples_;
  engine::Engine& engine = gameObject().world().engine();
  const int scene = engine.scenes().GetActiveScene().buildIndex;
  if (scene >= 0 && (scene != sceneIndex_ || engine.scenes().loadCount() != sceneLoads_)) {
    sceneIndex_ = engine.scenes().GetActiveScene().buildIndex;
    sceneLoads_ = engine.scenes().loadCount();
    WriteScene();
  }
  WriteChapter();
  Rescan();
  WriteFixtureChanges();
  WriteMovers();
  WritePanels();
  WriteInputs();
  WritePresses();
  WriteDecisions(false);
  WriteSdk();
}

void TraceRecorder::WriteScene() {
  movers_.clear();
  moverIndex_.clear();
  roster_.clear();
  fixtures_.clear();
  fixtureIndex_.clear();
  chapterSession_ = nullptr;
  panels_.clear();
  const auto& scene = gameObject().world().engine().scenes().GetActiveScene();
  line_.Begin("scene").Field("t", now(), 2).FieldInt("i", scene.buildIndex).FieldText("n", scene.name);
  Emit();
  HookButtons();
  ScanFixtures();
}

void TraceRecorder::WriteChapter() {
  game::GameManager* gm = game::GameManager::Instance.get();
  if (!gm) return;
  const char* event = nullptr;
  if (gm != chapterSession_ || gm->CurrentLevelIndex != chapter_ || (lost_ && !gm->lossUnderWay()) ||
      (won_ && !gm->chapterCompleted())) {
    event = "start";
    won_ = lost_ = false;
  } else if (!won_ && gm->chapterCompleted()) {
    event = "won";
    won_ = true;
  } else if (!lost_ && gm->lossUnderWay()) {
    event = "lost";
    lost_ = true;
  }
  if (!event) return;
  const bool newChapter = gm != chapterSession_ || gm->CurrentLevelIndex != chapter_;
  chapterSession_ = gm;
  chapter_ = gm->CurrentLevelIndex;
  line_.Begin("chapter").Field("t", now(), 2).FieldInt("c", chapter_).FieldText("e", event);
  Emit();
  if (newChapter) ScanFixtures();  // the chapter's own parts are shown now
}

void TraceRecorder::HookButtons() {
  PlayDirectory* d = PlayDirectory::Current.get();
  if (!d) return;
  engine::Ref<TraceRecorder> self(this);
  auto hook = [&](engine::Button* b) {
    if (!b) return;
    for (const auto& h : hooked_)
      if (h.get() == b) return;
    hooked_.emplace_back(b);
    b->onClick.AddListener([self, name = b->gameObject().name()] {
      if (TraceRecorder* r = self.get()) r->pressed_.push_back(name);
    });
  };
  std::erase_if(hooked_, [](const auto& h) { return !h.get(); });
  for (const auto& b : d->buttons) hook(b.button.get());
  hook(d->jump.get());
  hook(d->openWorld.get());
  for (engine::Button* b : {d->skinNext.get(), d->skinBuy.get(), d->skinBuyWithAd.get(), d->glowBuy.get(),
                            d->glowBuyWithAd.get(), d->confirm.get(), d->closeCustomisation.get()})
    hook(b);
  for (const auto& b : d->rateStars) hook(b.get());
}

void TraceRecorder::AddFixture(engine::GameObject& object, engine::Component* part, const char* kind,
                               float radius, float width, float depth) {
  if (fixtureIndex_.contains(&object)) return;
  Fixture f{&object, part, nextId_++, FixtureOn(&object, part)};
  const engine::Transform& t = object.transform();
  engine::Vector3 at = t.position();
  if (auto* c = dynamic_cast<engine::Collider*>(part)) at = t.TransformPoint(c->center());
  line_.Begin("st").FieldInt("id", f.id).FieldText("c", kind).FieldText("n", object.name());
  line_.Field("x", at.x).Field("z", at.z);
  if (width > 0) line_.Field("w", width).Field("d", depth).FieldInt("yaw", Heading(t));
  if (radius > 0) line_.Field("r", radius);
  line_.FieldInt("on", f.on ? 1 : 0);
  Emit();
  fixtureIndex_.emplace(&object, fixtures_.size());
  fixtures_.push_back(std::move(f));
}

void TraceRecorder::ScanFixtures() {
  engine::World& world = gameObject().world();
  for (engine::Collider* c : world.FindObjectsOfType<engine::Collider>(true)) {
    if (!c->isSolid()) continue;
    engine::GameObject& o = c->gameObject();
    const engine::Vector3 scale = o.transform().lossyScale();
    if (auto* box = dynamic_cast<engine::BoxCollider*>(c))
      AddFixture(o, c, SolidKind(o), 0, box->size().x * scale.x, box->size().z * scale.z);
    else if (auto* s = dynamic_cast<engine::SphereCollider*>(c))
      AddFixture(o, c, "rock", s->radius() * std::max(scale.x, scale.z));
  }
  PlayDirectory* d = PlayDirectory::Current.get();
  if (d) {
    for (const auto& g : d->goals)
      if (Goal* goal = g.get()) AddFixture(goal->gameObject(), goal, "goal", goal->radius);
    for (const auto& g : d->dangers)
      if (Danger* danger = g.get())
        AddFixture(danger->gameObject(), danger, "danger", SphereRadius(danger->gameObject(), 1));
    for (const auto& c : d->coins)
      if (engine::Transform* t = c.get())
        AddFixture(t->gameObject(), nullptr, "coin", SphereRadius(t->gameObject(), 0.5f));
    if (engine::Transform* den = d->den.get())
      AddFixture(den->gameObject(), nullptr, "den", SphereRadius(den->gameObject(), 1.5f));
    if (game::FoodForQueen* q = d->queen.get())
      AddFixture(q->gameObject(), q, "den", SphereRadius(q->gameObject(), 1.5f));
    for (const auto& p : d->prey)
      if (game::PreyBase* prey = p.get())
        for (const auto& s : prey->SafePoints)
          if (engine::Transform* t = s.get()) AddFixture(t->gameObject(), nullptr, "safe", 0.6f);
  }
  if (game::Checkpoints* cps = game::Checkpoints::Instance.get())
    for (const auto& p : cps->Points)
      if (engine::Transform* t = p.get())
        AddFixture(t->gameObject(), nullptr, "check", SphereRadius(t->gameObject(), 1.5f));
}

void TraceRecorder::Track(engine::Transform& t, const char* kind) {
  if (moverIndex_.contains(&t)) return;
  Mover m;
  m.at = &t;
  m.id = nextId_++;
  line_.Begin("ent").FieldInt("id", m.id).FieldText("c", kind).FieldText("n", t.gameObject().name());
  Emit();
  moverIndex_.emplace(&t, movers_.size());
  movers_.push_back(std::move(m));
}

void TraceRecorder::Rescan() {
  // Movers whose object is gone leave the lists first, so no address is taken for another's.
  if (std::any_of(movers_.begin(), movers_.end(), [](const Mover& m) { return !m.at.get(); })) {
    for (const Mover& m : movers_)
      if (!m.at.get() && m.shown) gone_.push_back(m.id);
    std::erase_if(movers_, [](const Mover& m) { return !m.at.get(); });
    moverIndex_.clear();
    for (std::size_t i = 0; i < movers_.size(); ++i) moverIndex_.emplace(movers_[i].at.get(), i);
  }
  // The lists are walked again only when one of them changed.
  PlayDirectory* d = PlayDirectory::Current.get();
  rosterNow_.clear();
  rosterNow_.push_back(reinterpret_cast<std::size_t>(d));
  if (d) {
    rosterNow_.push_back(d->wolves.size());
    rosterNow_.push_back(d->prey.size());
    rosterNow_.push_back(d->enemies.size());
  }
  for (const auto& m : MeatPiece::all()) rosterNow_.push_back(reinterpret_cast<std::size_t>(m.get()));
  rosterNow_.push_back(reinterpret_cast<std::size_t>(game::Arrow::Instance.get()));
  if (rosterNow_ == roster_) return;
  roster_ = rosterNow_;
  if (d) {
    for (const auto& w : d->wolves)
      if (engine::Transform* t = w.get()) Track(*t, "wolf");
    for (const auto& p : d->prey)
      if (game::PreyBase* prey = p.get()) Track(prey->transform(), "prey");
    for (const auto& e : d->enemies)
      if (EnemyAnimal* enemy = e.get()) Track(enemy->transform(), "enemy");
  }
  for (const auto& m : MeatPiece::all())
    if (MeatPiece* meat = m.get()) Track(meat->transform(), "meat");
  if (game::Arrow* arrow = game::Arrow::Instance.get()) Track(arrow->transform(), "marker");
}

void TraceRecorder::WriteMovers() {
  bool open = false;
  auto begin = [&] {
    if (open) return;
    open = true;
    line_.Begin("f").Field("t", now(), 2).Field("g", gameObject().world().engine().time().time(), 2);
    line_.Key("e").OpenArray();
  };
  for (Mover& m : movers_) {
    engine::Transform* t = m.at.get();
    const bool shown = t && t->gameObject().activeInHierarchy();
    if (!shown) {
      if (m.shown) gone_.push_back(m.id);
      m.shown = false;
      continue;
    }
    const engine::Vector3 p = t->position();
    const float x = Tenth(p.x), z = Tenth(p.z);
    const int heading = Heading(*t);
    if (m.shown && x == m.x && z == m.z && std::abs(heading - m.heading) < 3) continue;
    m.shown = true;
    m.x = x;
    m.z = z;
    m.heading = heading;
    begin();
    line_.OpenArray().Int(m.id).Number(x).Number(z).Int(heading).CloseArray();
  }
  if (!gone_.empty()) {
    begin();
    line_.CloseArray().Key("x").OpenArray();
    for (int id : gone_) line_.Int(id);
    gone_.clear();
  }
  if (!open) return;
  line_.CloseArray();
  Emit();
}

void TraceRecorder::WriteFixtureChanges() {
  for (Fixture& f : fixtures_) {
    const bool on = FixtureOn(f.object.get(), f.part.get());
    if (on == f.on) continue;
    f.on = on;
    line_.Begin("on").Field("t", now(), 2).FieldInt("id", f.id).FieldInt("v", on ? 1 : 0);
    Emit();
  }
}

void TraceRecorder::WritePanels() {
  PlayDirectory* d = PlayDirectory::Current.get();
  panelsNow_.clear();
  if (d)
    for (const auto& b : d->buttons) {
      engine::Button* button = b.button.get();
      if (!button || !button->gameObject().activeInHierarchy()) continue;
      engine::Transform* parent = button->transform().parent();
      const engine::GameObject* panel = parent ? &parent->gameObject() : &button->gameObject();
      if (std::find(panelsNow_.begin(), panelsNow_.end(), panel) == panelsNow_.end())
        panelsNow_.push_back(panel);
    }
  if (panelsNow_ == panels_) return;
  panels_ = panelsNow_;
  line_.Begin("panels").Field("t", now(), 2).Key("on").OpenArray();
  for (const engine::GameObject* p : panels_) line_.Text(p->name());
  line_.CloseArray();
  Emit();
}

void TraceRecorder::WriteInputs() {
  PlayDirectory* d = PlayDirectory::Current.get();
  engine::Vector2 stick{};
  bool attack = false;
  if (d) {
    if (Joystick* j = d->joystick.get()) stick = j->direction();
    if (HoldButton* a = d->attack.get()) attack = a->held();
  }
  const float sx = std::round(stick.x * 100) / 100, sy = std::round(stick.y * 100) / 100;
  if (sx == stickX_ && sy == stickY_ && attack == attack_) return;
  stickX_ = sx;
  stickY_ = sy;
  attack_ = attack;
  line_.Begin("in").Field("t", now(), 2).Field("sx", sx, 2).Field("sy", sy, 2).FieldInt("a", attack ? 1 : 0);
  Emit();
}

void TraceRecorder::WritePresses() {
  if (pressed_.empty()) return;
  line_.Begin("press").Field("t", now(), 2).Key("b").OpenArray();
  for (const auto& p : pressed_) line_.Text(p);
  line_.CloseArray();
  Emit();
  pressed_.clear();
}

void TraceRecorder::WriteDecisions(bool all) {
  if (!decisions_) return;
  const auto& list = *decisions_;
  decisionWritten_.resize(list.size(), false);
  for (std::size_t i = firstUnwritten_; i < list.size(); ++i) {
    const sim::AdDecision& d = list[i];
    if (decisionWritten_[i]) continue;
    const bool settled = d.outcome != sim::AdDecision::Outcome::Pending &&
                         (d.outcome != sim::AdDecision::Outcome::Shown || d.closedAt >= 0);
    if (!settled && !all) continue;
    decisionWritten_[i] = true;
    line_.Begin("ad").Field("t", d.realSeconds, 2).Field("g", d.gameSeconds, 2).FieldText("f", d.format);
    line_.FieldText("o", sim::AdDecision::NameOf(d.outcome))
        .FieldText("p", d.placement + "/" + d.subPlacement);
    line_.FieldInt("s", d.session);
    if (!d.rule.empty()) line_.FieldText("r", d.rule).FieldText("why", d.compared);
    if (!d.network.empty()) line_.FieldText("net", d.network);
    if (d.outcome == sim::AdDecision::Outcome::Shown) {
      line_.Field("v", static_cast<double>(d.valueMicros) / 1e6, 6).Field("on", d.openedAt, 2);
      line_.Field("off", d.closedAt, 2).FieldText("end", d.ended);
    }
    if (!d.tried.empty() && d.outcome != sim::AdDecision::Outcome::Shown) {
      line_.Key("tried").OpenArray();
      for (const auto& t : d.tried)
        line_.Text(t.network + ": " + t.result + (t.why.empty() ? "" : " (" + t.why + ")"));
      line_.CloseArray();
    }
    Emit();
  }
  while (firstUnwritten_ < list.size() && decisionWritten_[firstUnwritten_]) ++firstUnwritten_;
}

void TraceRecorder::WriteSdk() {
  engine::Engine& engine = gameObject().world().engine();
  const quintara::Quintara* sdk = quintara::Quintara::Instance();
  const int session = sdk ? sdk->SDKsessionNumber : 0;
  const double ltv = sdk ? sdk->userLevelLTV : 0;
  const bool paused = sdk && sdk->isOpenAdsPaused();
  const bool covered = engine.application().covered();
  if (started_ && session == session_ && paused == paused_ && covered == covered_ &&
      std::abs(ltv - ltv_) < kLtvStep)
    return;
  started_ = true;
  session_ = session;
  ltv_ = ltv;
  paused_ = paused;
  covered_ = covered;
  line_.Begin("sdk").Field("t", now(), 2).FieldInt("s", session).Field("ltv", ltv, 5);
  line_.FieldInt("pause", paused ? 1 : 0).FieldInt("cov", covered ? 1 : 0);
  Emit();
}

}  // namespace scenes::trace
