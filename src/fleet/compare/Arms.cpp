#include "fleet/compare/Arms.h"

#include <fmt/core.h>

#include <set>
#include <stdexcept>

#include "fleet/life/Life.h"

namespace fleet {

namespace {

constexpr std::size_t kMaxNameLength = 32;

bool NameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.';
}

void CheckName(std::string_view text, std::string_view name) {
  if (name.empty())
    throw std::invalid_argument(fmt::format("--arm {}: the arm has no name (NAME=SETUP)", text));
  if (name.size() > kMaxNameLength)
    throw std::invalid_argument(
        fmt::format("--arm {}: the name is longer than {} characters", text, kMaxNameLength));
  if (name.front() == '.')
    throw std::invalid_argument(fmt::format("--arm {}: the name may not start with '.'", text));
  for (char c : name)
    if (!NameCharacter(c))
      throw std::invalid_argument(
          fmt::format("--arm {}: the name may hold only letters, digits, '_', '-' and '.'", text));
}

// The part of a setup a key names, or nothing for an unknown key.
std::optional<std::string>* PartOf(ArmSetup& setup, std::string_view key) {
  if (key == "ads") return &setup.ads;
  if (key == "remote") return &setup.remote;
  if (key == "profile") return &setup.profile;
  if (key == "population") return &setup.population;
  return nullptr;
}

}  // namespace

ArmSetup ParseArmSetup(std::string_view text) {
  ArmSetup setup;
  const std::size_t equals = text.find('=');
  setup.name = std::string(text.substr(0, equals));
  CheckName(text, setup.name);
  if (equals == std::string_view::npos) return setup;
  std::string_view rest = text.substr(equals + 1);
  if (rest.empty()) return setup;
  for (;;) {
    const std::size_t comma = rest.find(',');
    const std::string_view part = rest.substr(0, comma);
    if (part.empty())
      throw std::invalid_argument(
          fmt::format("--arm {}: an empty part (a ',' at an end or two together)", text));
    const std::size_t at = part.find('=');
    const std::string_view key = part.substr(0, at);
    std::optional<std::string>* slot = PartOf(setup, key);
    if (!slot)
      throw std::invalid_argument(fmt::format(
          "--arm {}: unknown part '{}' (expected ads=FILE, remote=FILE, profile=FILE, population=FILE)", text,
          key));
    if (at == std::string_view::npos || at + 1 == part.size())
      throw std::invalid_argument(fmt::format("--arm {}: {} names no file ({}=FILE)", text, key, key));
    if (*slot) throw std::invalid_argument(fmt::format("--arm {}: {} is given twice", text, key));
    *slot = std::string(part.substr(at + 1));
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  return setup;
}

void CheckArmSetups(const std::vector<ArmSetup>& arms) {
  if (arms.size() < 2)
    throw std::invalid_argument(fmt::format(
        "--arm: {} arm given; a comparison needs two or more (the first is the control)", arms.size()));
  std::set<std::string> seen;
  for (const ArmSetup& arm : arms)
    if (!seen.insert(arm.name).second)
      throw std::invalid_argument(fmt::format("--arm: two arms are named {}", arm.name));
}

Arms::Arms(std::vector<Arm> arms, const FleetSettings& settings, SessionsFor sessions)
    : arms_(std::move(arms)), settings_(settings), sessions_(std::move(sessions)) {
  for (Arm& arm : arms_) arm.inputs.population = &arm.population;
  if (!sessions_)
    sessions_ = [](const Arm& arm) -> std::unique_ptr<SessionPlayer> {
      return std::make_unique<GameSession>(arm.inputs);
    };
}

std::vector<PlayerRow> Arms::PlayPlayer(std::uint64_t player) const {
  std::vector<PlayerRow> rows;
  rows.reserve(arms_.size());
  for (const Arm& arm : arms_) {
    const std::unique_ptr<SessionPlayer> sessions = sessions_(arm);
    rows.push_back(Life(arm.population, settings_, player).Live(*sessions));
  }
  return rows;
}

std::vector<Aggregate> Arms::Run(int workers, const Workers::Progress& progress) const {
  return Run(workers, 0, settings_.players, progress);
}

double Arms::ExpectedWorkMs(std::uint64_t player) const {
  double ms = 0;
  for (const Arm& arm : arms_)
    ms += static_cast<double>(Life(arm.population, settings_, player).ExpectedWorkMs());
  return ms;
}

std::vector<Aggregate> Arms::Run(int workers, std::uint64_t first, std::uint64_t count,
                                 const Workers::Progress& progress, std::vector<std::uint64_t> order,
                                 const std::atomic<bool>* stop) const {
  // Workers gathers one row per player; the other arms' rows wait in the player's own slot, written
  // by the one task that plays the player and read once every task has joined.
  std::vector<std::vector<PlayerRow>> others(count);
  const Workers pool(workers, std::move(order), stop);
  Aggregate control = pool.Run(
      first, count,
      [&](std::uint64_t player) {
        std::vector<PlayerRow> rows = PlayPlayer(player);
        others[player - first].assign(std::make_move_iterator(rows.begin() + 1),
                                      std::make_move_iterator(rows.end()));
        return std::move(rows.front());
      },
      progress);
  std::vector<Aggregate> all(arms_.size());
  all[0] = std::move(control);
  // A stopped run played only some players: those whose rows the control has.
  for (const PlayerRow& played : all[0].rows())
    for (std::size_t a = 1; a < arms_.size(); ++a) all[a].Add(std::move(others[played.index - first][a - 1]));
  return all;
}

}  // namespace fleet
