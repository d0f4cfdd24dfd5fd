#include "app/PlayOutput.h"

#include <fmt/core.h>

#include <stdexcept>

namespace app {

namespace {
bool IsSdkLine(std::string_view line) {
  return line.starts_with("Quintara");
}

const char* Level(engine::LogLevel level) {
  switch (level) {
    case engine::LogLevel::Warning:
      return "warning: ";
    case engine::LogLevel::Error:
      return "error: ";
    case engine::LogLevel::Info:
      break;
  }
  return "";
}
}  // namespace

void PlayLogSink::Write(engine::LogLevel level, std::string_view line) {
  bool sdk = IsSdkLine(line);
  bool shown = show_ == Show::All || (show_ == Show::Sdk && sdk) || (show_ == Show::Game && !sdk);
  if (shown) fmt::print(stderr, "  log: {}{}\n", Level(level), line);
}

PlayLogSink::Show PlayLogSink::Parse(const std::string& name) {
  if (name == "none") return Show::None;
  if (name == "game") return Show::Game;
  if (name == "sdk") return Show::Sdk;
  if (name == "all") return Show::All;
  throw std::invalid_argument("--log must be game, sdk, all or none, not \"" + name + "\"");
}

void PrintProgress(const scenes::Autopilot& pilot, double gameSeconds) {
  if (pilot.objective().empty()) return;
  if (pilot.chapter() > 0)
    fmt::print("[{:7.1f} s] chapter {:2}: {}\n", gameSeconds, pilot.chapter(), pilot.objective());
  else
    fmt::print("[{:7.1f} s] {}\n", gameSeconds, pilot.objective());
  std::fflush(stdout);
}

void PrintSummary(const scenes::PlaySummary& s, double wallSeconds) {
  int won = 0, lost = 0;
  for (const scenes::ChapterPlay& p : s.plays) (p.won ? won : lost)++;
  fmt::print("\nhowl play: summary\n");
  fmt::print("  chapters won   {} of {} asked", won, s.asked.size());
  if (lost) fmt::print(", lost {}", lost);
  fmt::print("\n");
  for (const scenes::ChapterPlay& p : s.plays)
    fmt::print("    chapter {:2}  {:<16} {:6.1f} s  paid ${}\n", p.chapter,
               p.won ? "won" : (p.asked ? "lost (as asked)" : "lost"), p.gameSeconds, p.paid);
  fmt::print("  coins earned   ${}\n", s.coinsEarned);
  if (s.coinsSpent) fmt::print("  coins spent    ${}\n", s.coinsSpent);
  fmt::print("  balance        ${} (was ${})\n", s.balance, s.balanceBefore);
  for (const std::string& p : s.purchases) fmt::print("  look           {}\n", p);
  if (s.openWorld)
    fmt::print("  open world     {:.1f} s, {} coins picked up\n", s.openWorldSeconds, s.openWorldCoins);
  fmt::print("  ads requested ");
  for (const auto& [format, count] : s.adRequests) fmt::print(" {} {},", format, count);
  fmt::print(" rewarded videos completed {}\n", s.rewardedCompleted);
  fmt::print("  game time      {:.1f} s\n", s.gameSeconds);
  fmt::print("  wall time      {:.2f} s\n", wallSeconds);
  for (const std::string& n : s.notes) fmt::print("  note: {}\n", n);
}

}  // namespace app
