#include <fmt/core.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "app/HowlProcess.h"
#include "support/TestSizes.h"

namespace {

using testing::HasSubstr;
using testing::Not;

class FleetCommand : public testing_support::HowlProcessTest {
 protected:
  struct Stopped {
    int exitCode = -1;
    std::string out, err;
  };
  // Runs howl with `args` and sends it SIGINT as soon as its standard error shows `cue`.
  static Stopped InterruptAt(const std::string& args, const std::string& cue) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(out[1], 1);
      dup2(err[1], 2);
      for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
      const std::string command = std::string("exec '") + std::getenv("HOWL_BIN") + "' " + args;
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    Stopped r;
    bool sent = false;
    char buffer[4096];
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) {
      r.err.append(buffer, static_cast<std::size_t>(n));
      if (!sent && r.err.find(cue) != std::string::npos) sent = kill(pid, SIGINT) == 0;
    }
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
      r.out.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }
};

// A population document with errors is reported like an ad configuration: each finding with its
// path and line, exit 1, and no fleet run; a file that cannot be read is exit 2.
TEST_F(FleetCommand, ABrokenPopulationGivesItsFindingsAndExitOne) {
  auto file = Write("population.json", "{\n  \"retention\": {\"d7\": 2},\n  \"sesions\": {}\n}\n");
  auto r = Howl("fleet --players 2 --days 1 --quiet --population '" + file.string() + "'");
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_THAT(r.err, HasSubstr(file.string() + ":2: error: retention.d7: 2 is outside 0 to 1"));
  EXPECT_THAT(r.err,
              HasSubstr(file.string() + ":3: warning: sesions: unknown key ignored; did you mean sessions?"));
  EXPECT_EQ(r.out, "");
  auto missing =
      Howl("fleet --players 2 --days 1 --quiet --population '" + (dir_ / "none.json").string() + "'");
  EXPECT_EQ(missing.exitCode, 2);
}

// Players who never have a connection see no ad filled and earn nothing.
TEST_F(FleetCommand, AFleetAlwaysOfflineEarnsNothing) {
  auto file = Write("population.json", R"({"connection": {"offline_share": 1}})");
  auto r = Howl("fleet --players 3 --days 2 --quiet --workers 1 --population '" + file.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("3 installs over 2 days, seed 1: revenue $0.00;"));
  EXPECT_THAT(r.out, HasSubstr("full-screen ads per session   0.00"));
}

// A small fleet writes its JSON whole and prints n/a for cohort days past the run's end.
TEST_F(FleetCommand, ASmallFleetOnTwoWorkerThreadsWritesItsFiguresAndSaysWhatIsNotAvailable) {
  const auto json = dir_ / "fleet.json";
  auto r = Howl("fleet --players 3 --days 2 --quiet --workers 2" + SmallFleet() + " --json '" +
                json.string() + "' --csv '" + (dir_ / "csv").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("D7"));
  EXPECT_THAT(r.out, HasSubstr("n/a"));
  std::ifstream in(json);
  std::stringstream text;
  text << in.rdbuf();
  const auto doc = nlohmann::json::parse(text.str());
  EXPECT_EQ(doc["installs"], 3);
  EXPECT_TRUE(doc["cohort_days"][7]["retention"].is_null());
  EXPECT_EQ(doc["experience"]["rewards_lost"], 0);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "csv" / "cohort_days.csv"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "fleet.json.partial"));
}

// Counts of one read in the singular, and a session's ads are named for what they count.
TEST_F(FleetCommand, ItsLinesReadAsWritten) {
  const struct {
    std::string args, shown;
    bool onStandardError = false;
  } cases[] = {
      {"fleet --players 1 --days 1 --workers 1", "1 install over 1 day, seed 1: revenue $"},
      {"fleet --players 1 --days 1 --workers 1", "howl fleet: 1 player over 1 day on 1 worker, seed 1\n",
       true},
      {"fleet --players 2 --days 1 --detail", "player 0: tier2, "},
      {"fleet --players 2 --days 1 --detail", " min  10 full-screen ads  $"},
  };
  for (const auto& c : cases) {
    const auto r = Howl(c.args);
    EXPECT_EQ(r.exitCode, 0) << c.args << "\n" << r.err;
    EXPECT_THAT(c.onStandardError ? r.err : r.out, HasSubstr(c.shown)) << c.args;
  }
}

// Ctrl-C stops a fleet cleanly: the players under way finish, their figures are shown, no file is
// left behind, and the exit code says it was stopped. The size and the time it would take come first.
TEST_F(FleetCommand, CtrlCStopsTheFleetWithTheFiguresOfThePlayersPlayedAndNoFiles) {
  const auto json = dir_ / "fleet.json";
  // The signal comes at the first tenth: so many players that the rest cannot be played before it
  // arrives, in an optimised build too.
  const int players = testing_support::Sized(1000, 300), tenth = players / 10;
  const auto r =
      InterruptAt(fmt::format("fleet --players {} --days 1 --workers 4 --json {} --report {}", players,
                              testing_support::Quoted(json), testing_support::Quoted(dir_ / "fleet.html")),
                  fmt::format("players {}/{}", tenth, players));
  EXPECT_EQ(r.exitCode, 130) << r.err;
  EXPECT_THAT(r.err, HasSubstr(fmt::format("howl fleet: {} player-days, about ", players)));
  std::smatch stopped;
  ASSERT_TRUE(
      std::regex_search(r.err, stopped,
                        std::regex(fmt::format("howl fleet: stopped by Ctrl-C after ([0-9]+) of {} players; "
                                               "not written: --json, --report\n",
                                               players))))
      << r.err;
  const int played = std::stoi(stopped[1]);
  EXPECT_GE(played, tenth);
  EXPECT_LT(played, players);
  EXPECT_EQ(
      r.out.rfind("The players played before Ctrl-C:\n" + std::to_string(played) + " installs over ", 0), 0u)
      << r.out;
  EXPECT_FALSE(std::filesystem::exists(json));
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(entry.path().string().find(".partial"), std::string::npos) << entry.path();
}

// The work a fleet played: active player-days (the calendar days' DAU summed) and sessions in the
// first line and the JSON; its CPU time on the standard error only, and not when quiet.
TEST_F(FleetCommand, AFleetSaysTheWorkItPlayedAndItsCpuTimeApartFromItsResults) {
  const auto json = dir_ / "fleet.json";
  const std::string fleet = "fleet --players 4 --days 3 --seed 2 --workers 2" + SmallFleet();
  const auto r = Howl(fleet + " --json '" + json.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(json);
  std::stringstream text;
  text << in.rdbuf();
  const auto doc = nlohmann::json::parse(text.str());
  int dau = 0, sessions = 0;
  for (const auto& day : doc["calendar_days"]) {
    dau += day["dau"].get<int>();
    sessions += day["sessions"].get<int>();
  }
  EXPECT_GT(dau, 4);  // everyone on day 0, and some come back
  EXPECT_EQ(doc["active_player_days"], dau);
  EXPECT_EQ(doc["sessions"], sessions);
  EXPECT_EQ(doc["sessions"], doc["experience"]["sessions"]);
  const std::string work =
      std::to_string(dau) + " active player-days, " + std::to_string(sessions) + " sessions";
  EXPECT_THAT(r.out.substr(0, r.out.find('\n')), HasSubstr("; " + work));
  EXPECT_THAT(r.out, Not(HasSubstr("CPU")));
  EXPECT_THAT(r.err,
              testing::ContainsRegex("howl fleet: " + work +
                                     " in [0-9]+\\.[0-9] CPU-seconds, [0-9]+\\.[0-9]{4} CPU-s per active "
                                     "player-day\n$"));
  EXPECT_THAT(text.str(), Not(HasSubstr("cpu")));
  const auto quiet = Howl(fleet + " --quiet");
  EXPECT_EQ(quiet.out, r.out);
  EXPECT_EQ(quiet.err, "");
}

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Kept stores are data folders: each written whole by the folder's one writer, and those of an
// earlier fleet replaced only when asked.
TEST_F(FleetCommand, KeptStoresAreWrittenWholeAndNeverReplacedUnlessAsked) {
  const auto stores = dir_ / "stores";
  const std::string fleet =
      "fleet --players 2 --days 1 --quiet --workers 1 --keep-stores '" + stores.string() + "'";
  ASSERT_EQ(Howl(fleet).exitCode, 0);
  const auto first = stores / "player-0" / "prefs.sqlite";
  const std::string kept = Bytes(first);
  ASSERT_FALSE(kept.empty());
  EXPECT_FALSE(std::filesystem::exists(first.string() + ".partial"));
  auto list = Howl("prefs list --data-dir '" + first.parent_path().string() + "'");
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_THAT(list.out, HasSubstr("TotalCoins\tint\t"));

  auto r = Howl(fleet);  // the stores are there
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_THAT(r.err, HasSubstr("already holds players' stores"));
  EXPECT_THAT(r.err, HasSubstr("--overwrite"));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Bytes(first), kept);

  // A log left by a game killed on that folder is not read into the new store.
  std::ofstream(first.string() + "-wal", std::ios::binary) << std::string(4096, 'w');
  r = Howl(fleet + " --overwrite");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(first.string() + "-wal"));
  EXPECT_EQ(Howl("prefs list --data-dir '" + first.parent_path().string() + "'").out, list.out);

  // A folder whose lock another process holds is not written.
  const auto lock = stores / "player-1" / "howl.lock";
  std::filesystem::remove(lock);
  std::filesystem::create_directory(lock);  // a lock that cannot be taken
  const std::string before = Bytes(stores / "player-1" / "prefs.sqlite");
  r = Howl(fleet + " --overwrite");
  EXPECT_NE(r.exitCode, 0);
  EXPECT_THAT(r.err, HasSubstr("howl.lock"));
  EXPECT_EQ(Bytes(stores / "player-1" / "prefs.sqlite"), before);
}

}  // namespace
