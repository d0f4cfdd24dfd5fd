/*
 * Reads the world's shown buttons and describes them, grouped by panel, as one JSON line; it also
 * finds a button by page id or by the key that presses it. Nothing is stored between calls: each
 * lookup searches the world again, so an id sent by the page counts only if its button is still
 * shown. Roles come from the current PlayDirectory, and without one the button names decide. Line
 * marks the buttons that Main and Back pick, so the hints match what the keys press.
 */
#include "serve/PanelView.h"

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelSelection.h"
#include "game/flow/SavedKeys.h"
#include "scenes/PlayDirectory.h"

namespace serve {

namespace {

const char* RoleName(scenes::Role role) {
  switch (role) {
    case scenes::Role::Continue:
      return "continue";
    case scenes::Role::Offer:
      return "offer";
    case scenes::Role::Decline:
      return "decline";
    case scenes::Role::Next:
      return "next";
    case scenes::Role::Home:
      return "home";
    case scenes::Role::Replay:
      return "replay";
    case scenes::Role::Resume:
      return "resume";
    case scenes::Role::Pause:
      return "pause";
    case scenes::Role::Skip:
      return "skip";
    case scenes::Role::Other:
    case scenes::Role::Count:
      break;
  }
  return "other";
}

// Empty means the directory does not list the button, which differs from a listed button with
// Role::Other: ByRole tries names only on unlisted ones.
std::optional<scenes::Role> RoleOf(const engine::Button& button) {
  if (const scenes::PlayDirectory* d = scenes::PlayDirectory::Current.get())
    for (const auto& b : d->buttons)
      if (b.button.get() == &button) return b.role;
  return std::nullopt;
}

// A button without a parent is its own panel, so one named Play gets the id "Play/Play".
const engine::GameObject& PanelOf(const engine::Button& button) {
  const engine::Transform* parent = button.transform().parent();
  return parent ? parent->gameObject() : button.gameObject();
}

// The shown buttons, in the world's order.
std::vector<engine::Button*> Shown(const engine::World& world) {
  std::vector<engine::Button*> shown = world.FindObjectsOfType<engine::Button>();
  std::erase_if(shown, [](const engine::Button* b) { return !b->gameObject().activeInHierarchy(); });
  return shown;
}

// The first shown, tappable button of the first role in `roles` that has one; else the first whose
// name has one of `names` in it (buttons no role was given to, such as the menu's).
engine::Button* ByRole(const engine::World& world, std::initializer_list<scenes::Role> roles,
                       std::initializer_list<std::string_view> names) {
  const std::vector<engine::Button*> shown = Shown(world);
  // Roles are the outer loop, so their order beats the world's: with Resume and Next both shown
  // and tappable, Main returns Next even if Resume comes first in the world.
  for (scenes::Role role : roles)
    for (engine::Button* b : shown)
      if (b->interactable() && RoleOf(*b) == role) return b;
  // Matching is by part of the name and is case sensitive: "Play" finds PlayBtn but not replay.
  // Here too, the order of names goes before the order of buttons.
  for (std::string_view name : names)
    for (engine::Button* b : shown)
      if (b->interactable() && !RoleOf(*b) && b->gameObject().name().find(name) != std::string::npos)
        return b;
  return nullptr;
}

nlohmann::json Labels(const engine::GameObject& panel) {
  std::vector<engine::Text*> texts;
  panel.GetComponentsInChildren(texts);
  nlohmann::json out = nlohmann::json::array();
  for (const engine::Text* t : texts)
    if (!t->text().empty()) out.push_back(t->gameObject().name() + ": " + t->text());
  return out;
}

}  // namespace

std::string PanelView::IdOf(const engine::Button& button) {
  return PanelOf(button).name() + "/" + button.gameObject().name();
}

engine::Button* PanelView::Find(const engine::World& world, const std::string& id) {
  // Ids need not be unique: when two shown buttons share one, the first in the world's order is
  // taken.
  for (engine::Button* b : Shown(world))
    if (IdOf(*b) == id) return b;
  return nullptr;
}

engine::Button* PanelView::Main(const engine::World& world) {
  using scenes::Role;
  return ByRole(world, {Role::Continue, Role::Next, Role::Resume, Role::Replay},
                {"Play", "Next", "Continue", "Confirm", "Ok", "Start"});
}

engine::Button* PanelView::Back(const engine::World& world) {
  using scenes::Role;
  return ByRole(world, {Role::Decline, Role::Home, Role::Pause}, {"Back", "Close", "Home", "No"});
}

std::string PanelView::Line(const engine::World& world, const std::string& toast) {
  nlohmann::json panels = nlohmann::json::array();
  // Runs parallel to the panels array: the panel at order[i] is described by panels[i].
  std::vector<const engine::GameObject*> order;
  const engine::Button* main = Main(world);
  const engine::Button* back = Back(world);
  for (const engine::Button* b : Shown(world)) {
    const engine::GameObject& panel = PanelOf(*b);
    // Panels are compared by address, so two with the same name stay separate groups.
    auto at = std::find(order.begin(), order.end(), &panel);
    if (at == order.end()) {
      order.push_back(&panel);
      panels.push_back({{"n", panel.name()}, {"texts", Labels(panel)}, {"b", nlohmann::json::array()}});
      // The push_back may have moved the vector's storage, so the iterator is taken anew.
      at = order.end() - 1;
    }
    const std::optional<scenes::Role> role = RoleOf(*b);
    nlohmann::json button = {{"id", IdOf(*b)},
                             {"n", b->gameObject().name()},
                             {"role", role ? RoleName(*role) : "other"},
                             {"on", b->interactable() ? 1 : 0}};
    if (b == main) button["key"] = "Enter";
    if (b == back) button["key"] = "Escape";
    panels[static_cast<std::size_t>(at - order.begin())]["b"].push_back(std::move(button));
  }
  nlohmann::json line = {{"k", "ui"}, {"panels", std::move(panels)}};
  if (const game::LevelSelection* levels = game::LevelSelection::instance.get();
      levels && levels->NextButton && levels->NextButton->gameObject().activeInHierarchy())
    line["chapter"] = {{"n", levels->index}, {"locked", levels->IsLocked ? 1 : 0}};
  if (const scenes::PlayDirectory* d = scenes::PlayDirectory::Current.get())
    line["coins"] = game::SavedKeys::TotalCoins.Get(d->gameObject().world().engine().prefs());
  if (const game::GameManager* gm = game::GameManager::Instance.get()) line["level"] = gm->CurrentLevelIndex;
  if (!toast.empty()) line["toast"] = toast;
  // Invalid UTF-8 in a name or label is replaced; with the default handler dump would throw and
  // the line would be lost.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace serve
