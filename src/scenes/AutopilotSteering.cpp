#include <cmath>
#include <limits>

#include "engine/Image.h"
#include "game/flow/GameManager.h"
#include "game/hunting/FoodForQueen.h"
#include "game/hunting/PreyBase.h"
#include "game/navigation/Checkpoints.h"
#include "game/navigation/OpenWorldArrow.h"
#include "scenes/Autopilot.h"
#include "scenes/PlayDirectory.h"
#include "scenes/standins/AnimalController.h"
#include "scenes/standins/EnemyAnimal.h"
#include "scenes/standins/HoldButton.h"
#include "scenes/standins/Joystick.h"
#include "scenes/standins/MeatCarrier.h"
#include "scenes/standins/Waypoints.h"

// How the autopilot picks where to go and what to bite, as a player reading the chapter does.
namespace scenes {

namespace {
constexpr float kBiteReach = 2.0f;  // the jaw sits in front of the body
constexpr float kCloseIn = 0.8f;
constexpr float kSprintFrom = 6;
constexpr float kCoinDetour = 5;
constexpr float kArrived = 1.2f;
constexpr float kQueenInside = 2.6f, kQueenAway = 6;
constexpr float kBodyRadius = 0.5f;  // how wide the wolf is, as a player judges the gaps it fits

float Flat(engine::Vector3 a, engine::Vector3 b) {
  engine::Vector3 d = a - b;
  d.y = 0;
  return d.magnitude();
}

bool Visible(const engine::Component& c) {
  return c.gameObject().activeInHierarchy();
}

template <class List, class Pick>
auto Nearest(const List& list, engine::Vector3 from, Pick usable) -> decltype(list.front().get()) {
  decltype(list.front().get()) best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const auto& ref : list) {
    auto* item = ref.get();
    if (!item || !usable(*item)) continue;
    float d = Flat(item->transform().position(), from);
    if (d < bestDistance) best = item, bestDistance = d;
  }
  return best;
}
}  // namespace

void Autopilot::Steer(PlayDirectory& d) {
  Joystick* stick = d.joystick.get();
  engine::Transform* wolf = d.wolf();
  if (!stick || !stick->isActiveAndEnabled() || !wolf) {
    LetGo(d);
    return;
  }
  Target t = Choose(d, *wolf);
  SetObjective(t);
  engine::Vector3 from = wolf->position();
  float distance = Flat(t.at, from);
  bool bite = t.aim == Aim::Bite && distance <= kBiteReach && !losing();
  if (HoldButton* attack = d.attack.get()) bite ? (void)attack->Hold() : attack->Let();
  // Near enough, or the way there is shut (a closed gate): stand and wait.
  Wayfinder::Step step{from, false};
  if (t.aim != Aim::None && distance > t.stopAt) step = way_.Next(engine_.physics(), from, t.at, kBodyRadius);
  engine::Vector3 way = step.toward - from;
  way.y = 0;
  if (!step.reachable || way.sqrMagnitude() < 1e-8f) {
    stick->Release();
    if (d.sprint) d.sprint->Let();
    return;
  }
  float yaw = d.camera ? d.camera->defaultAngle() : 0;
  stick->Drag(AnimalController::GroundToStick(way.normalized(), yaw));
  if (HoldButton* sprint = d.sprint.get()) distance > kSprintFrom ? (void)sprint->Hold() : sprint->Let();
}

// In order: what the chapter is to be lost to, meat to deliver, a coin close by, the route, the
// arrow, prey, enemies, then the places the chapter wants the wolf to reach.
Autopilot::Target Autopilot::Choose(const PlayDirectory& d, const engine::Transform& wolf) {
  Target t;
  engine::Vector3 from = wolf.position();
  if (losing()) {
    if (Danger* danger = Nearest(d.dangers, from, [](const Danger& x) { return Visible(x); })) {
      t = {Aim::Stay, danger->transform().position(), 0.2f, danger, "meeting", danger->gameObject().name()};
    }
    return t;
  }
  if (Meat(d, wolf, t) || NearCoin(d, from, kCoinDetour, t) || Guided(from, t) || Hunt(d, from, t) ||
      Fight(d, from, t) || Goals(d, from, t))
    return t;
  if (scene_ == Scene::OpenWorld &&
      (NearCoin(d, from, std::numeric_limits<float>::max(), t) || Roam(from, t)))
    return t;
  return t;
}

bool Autopilot::Meat(const PlayDirectory& d, const engine::Transform& wolf, Target& t) {
  engine::Transform* drop = d.queen && Visible(*d.queen) ? &d.queen->transform() : d.den.get();
  if (!drop) return false;
  engine::Vector3 from = wolf.position();
  MeatCarrier* carrier = CarrierOf(wolf);
  if (carrier && carrier->carrying()) {
    t = {Aim::Go, drop->position(), 0.5f, carrier->carrying(), "bringing meat to", drop->gameObject().name()};
    return true;
  }
  // The queen's bar is full: her completion comes with the next body that walks in.
  game::FoodForQueen* queen = d.queen.get();
  if (queen && Visible(*queen) && queen->progressImage && queen->progressImage->fillAmount() >= 1) {
    float distance = Flat(drop->position(), from);
    if (distance < kQueenInside) bounceOut_ = true;
    if (distance > kQueenAway) bounceOut_ = false;
    engine::Vector3 at =
        bounceOut_ ? drop->position() + engine::Vector3{0, 0, -kQueenAway - 1} : drop->position();
    t = {Aim::Go, at, 0.3f, queen, "visiting", queen->gameObject().name()};
    return true;
  }
  MeatPiece* piece = Nearest(MeatPiece::all(), from,
                             [](const MeatPiece& p) { return !p.carried() && !p.delivered() && Visible(p); });
  if (!piece) return false;
  t = {Aim::Go, piece->transform().position(), 0.1f, piece, "picking up", "meat"};
  return true;
}

MeatCarrier* Autopilot::CarrierOf(const engine::Transform& wolf) {
  engine::GameObject& o = wolf.gameObject();
  if (carrierWolf_.get() != &o || !carrier_) {
    carrierWolf_ = &o;
    carrier_ = o.GetComponent<MeatCarrier>();
  }
  return carrier_.get();
}

bool Autopilot::NearCoin(const PlayDirectory& d, engine::Vector3 from, float within, Target& t) const {
  engine::Transform* coin = nullptr;
  float best = within;
  for (const auto& ref : d.coins)
    if (engine::Transform* c = ref.get(); c && c->gameObject().activeInHierarchy())
      if (float distance = Flat(c->position(), from); distance < best) best = distance, coin = c;
  if (!coin) return false;
  t = {Aim::Go, coin->position(), 0.2f, coin, "picking up", "a coin"};
  return true;
}

// The route's next checkpoint, or the target arrow's target until it is reached (an enemy it points
// at is fought).
bool Autopilot::Guided(engine::Vector3 from, Target& t) {
  if (game::Checkpoints* route = game::Checkpoints::Instance.get(); route && Visible(*route))
    if (engine::Transform* point = route->CurrentPoint(); point && point->gameObject().activeInHierarchy()) {
      t = {Aim::Go, point->position(), 0.3f, point, "checkpoint", point->gameObject().name()};
      return true;
    }
  game::OpenWorldArrow* arrow = game::OpenWorldArrow::Instance.get();
  if (!arrow || !Visible(*arrow)) return false;
  engine::Transform* target = arrow->Target.get();
  if (!target || !target->gameObject().activeInHierarchy()) return false;
  if (auto* enemy = target->gameObject().GetComponent<EnemyAnimal>()) {
    if (!enemy->alive()) return false;
    t = {Aim::Bite, target->position(), kCloseIn, enemy, "fighting", target->gameObject().name()};
    return true;
  }
  if (arrowReached_.get() == target) return false;
  if (Flat(target->position(), from) <= kArrived) {
    arrowReached_ = target;
    return false;
  }
  t = {Aim::Go, target->position(), 0.3f, target, "following the arrow to", target->gameObject().name()};
  return true;
}

bool Autopilot::Hunt(const PlayDirectory& d, engine::Vector3 from, Target& t) const {
  game::PreyBase* prey =
      Nearest(d.prey, from, [](const game::PreyBase& p) { return p.isAlive && p.health > 0 && Visible(p); });
  if (!prey) return false;
  t = {Aim::Bite, prey->transform().position(), kCloseIn, prey, "hunting", prey->gameObject().name()};
  return true;
}

bool Autopilot::Fight(const PlayDirectory& d, engine::Vector3 from, Target& t) const {
  EnemyAnimal* enemy = Nearest(d.enemies, from, [](const EnemyAnimal& e) { return e.alive() && Visible(e); });
  if (!enemy) return false;
  t = {Aim::Bite, enemy->transform().position(), kCloseIn, enemy, "fighting", enemy->gameObject().name()};
  return true;
}

bool Autopilot::Goals(const PlayDirectory& d, engine::Vector3 from, Target& t) const {
  Goal* best = nullptr;
  for (const auto& ref : d.goals)
    if (Goal* g = ref.get(); g && g->open() && (!best || g->order < best->order)) best = g;
  if (!best) return false;
  (void)from;
  t = {Aim::Stay, best->transform().position(), 0.3f, best, "going to", best->gameObject().name()};
  return true;
}

// Nothing left to do in the open world: trot from place to place.
bool Autopilot::Roam(engine::Vector3 from, Target& t) {
  if (Flat(roamTo_, from) < kArrived) {
    float angle = engine_.random().Range(0.0f, 6.2831853f);
    float reach = engine_.random().Range(10.0f, 35.0f);
    // Somewhere the wolf can stand, not on a rock.
    roamTo_ = engine_.physics().KeepOut({reach * std::sin(angle), 0, reach * std::cos(angle)}, kBodyRadius);
  }
  t = {Aim::Go, roamTo_, 0.5f, &roamTo_, "roaming", {}};
  return true;
}

}  // namespace scenes
