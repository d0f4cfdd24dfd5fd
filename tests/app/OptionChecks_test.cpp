/*
 * Runs howl with bad options and expects a refusal before any work is done, then runs it with good
 * output paths and expects the folders to be made. The refusal tests are tables of arguments and a
 * piece of the message, passed row by row to one shared check of exit code, silence on standard
 * output and a single error line. Play() points at a store folder that does not exist yet, so its
 * absence afterwards shows that no run began. The last test covers the opposite case, where the
 * paths are usable and files must appear.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/HowlProcess.h"

namespace {

using testing::HasSubstr;

// Options a command checks before it does any work: each refusal is one line and exit 2.
class OptionChecks : public testing_support::HowlProcessTest {
 protected:
  // The command's refusal: exit 2, nothing on standard output, one line on standard error.
  void ExpectRefused(const std::string& args, const std::string& message) {
    // The checks here are EXPECTs that print the arguments, so a failing row names itself and the
    // rows after it still run.
    const auto r = Howl(args);
    EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.out << r.err;
    EXPECT_EQ(r.out, "") << args;
    // Exactly one newline means the message ends its line and no usage text or second error
    // follows it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << "\n" << r.err;
    EXPECT_THAT(r.err, HasSubstr(message)) << args;
  }
  std::string Path(const std::string& name) { return testing_support::Quoted(dir_ / name); }
  // The trailing space lets a row append its option directly; Fleet() ends the same way.
  std::string Play() { return "play --fresh --chapters 1 --open-world 0 --data-dir " + Path("store") + " "; }
  static std::string Fleet() { return "fleet --players 2 --days 1 --quiet "; }
};

TEST_F(OptionChecks, AnOutputThatCannotBeWrittenStopsTheCommandBeforeItPlays) {
  // A regular file standing where a folder is needed: a path such as file/fleet.html can never be
  // created below it. Path("") in the table is the scratch folder itself, an existing folder given
  // where a file name belongs.
  Write("file", "a regular file\n");
  const struct {
    std::string args, message;
  } cases[] = {
      {Fleet() + "--json ''", "--json: takes a file name, not an empty text"},
      {Fleet() + "--csv ''", "--csv: takes a folder name, not an empty text"},
      {Fleet() + "--report ''", "--report: takes a file name"},
      {Fleet() + "--player 0 --trace ''", "--trace: takes a file name"},
      {Fleet() + "--shard 1/2 --out ''", "--out: takes a file name"},
      {Fleet() + "--export-events ''", "--export-events: takes a folder name"},
      {Fleet() + "--report " + Path("file/fleet.html"), "file is not a folder"},
      {Fleet() + "--json " + Path("file/deeper/fleet.json"), "file is not a folder"},
      {Fleet() + "--csv " + Path("file"), "file is not a folder"},
      {Fleet() + "--export-events " + Path("file/events"), "file is not a folder"},
      {Fleet() + "--json " + Path(""), "is a folder, not a file"},
      {"fleet merge " + Path("part") + " --report " + Path("file/merged.html"), "file is not a folder"},
      {Play() + "--report ''", "--report: takes a file name"},
      {Play() + "--trace " + Path("file/run.trace"), "file is not a folder"},
      {"view " + Path("file") + " -o ''", "--output: takes a file name"},
      {"events --data-dir " + Path("store") + " --export " + Path("file/e.ndjson"), "file is not a folder"},
  };
  // The merge row names a part that does not exist, yet expects the complaint about --report: the
  // output is checked before the parts are read.
  for (const auto& c : cases) ExpectRefused(c.args, c.message);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "store"));  // no run began
}

TEST_F(OptionChecks, NumbersOutOfRangeAreRefusedBeforeAnythingRuns) {
  // The seed rows sit on the edges of the integer types: 18446744073709551615 is 2^64 - 1, so the
  // row ending in 616 is one too many. nan needs its own rows because it compares false with both
  // ends of a range. --installs-over 1.5 is within 0 to 365 but exceeds the one day that Fleet()
  // sets. Rows for --players and --days spell out the command, as Fleet() already gives both
  // options.
  const struct {
    std::string args, message;
  } cases[] = {
      {Fleet() + "--seed -1", "--seed: takes a whole number from 0 to 18446744073709551615, not -1"},
      {Fleet() + "--seed 18446744073709551616", "not 18446744073709551616"},
      {Fleet() + "--seed 2.5", "--seed: takes a whole number"},
      {Fleet() + "--frame-rate nan", "--frame-rate: takes a number from 5 to 240, not nan"},
      {Fleet() + "--frame-rate inf", "--frame-rate: takes a number from 5 to 240, not inf"},
      {Fleet() + "--installs-over nan", "--installs-over: takes a number from 0 to 365, not nan"},
      {Fleet() + "--installs-over -1", "--installs-over: takes a number from 0 to 365, not -1"},
      {Fleet() + "--installs-over 1.5", "--installs-over 1.5 is longer than the run (--days 1)"},
      {"fleet --quiet --players 0", "--players: takes a whole number from 1 to 100000000, not 0"},
      {"fleet --quiet --players -2", "--players: takes a whole number from 1 to 100000000, not -2"},
      {"fleet --quiet --days 0", "--days: takes a whole number from 1 to 365, not 0"},
      {Play() + "--seed -1", "--seed: takes a whole number from 0 to 4294967295, not -1"},
      {Play() + "--frame-rate nan", "--frame-rate: takes a number from 1 to 1000, not nan"},
      {Play() + "--frame-rate -inf", "--frame-rate: takes a number from 1 to 1000, not -inf"},
  };
  for (const auto& c : cases) ExpectRefused(c.args, c.message);
  // Speaks for the play rows, the ones that name this folder.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "store"));
}

// The first two rows miss the dashes of a real option and get a suggestion; the bare numbers 3 4
// resemble none, so the expected text goes straight to the help hint.
TEST_F(OptionChecks, WordsNotExpectedAreListedAsGivenWithTheOptionMeant) {
  const struct {
    std::string args, message;
  } cases[] = {
      {"fleet -players 3",
       "howl fleet: not expected: -players 3; did you mean --players? (see howl fleet --help)"},
      {"fleet days 3", "howl fleet: not expected: days 3; did you mean --days? (see"},
      {Play() + "3 4", "howl play: not expected: 3 4 (see howl play --help)"},
  };
  for (const auto& c : cases) ExpectRefused(c.args, c.message);
}

TEST_F(OptionChecks, EveryOutputMakesTheFolderItGoesIn) {
  // Three runs, because a shard refuses --json, --csv and --report, and the trace is asked for
  // with a single --player. None of the folders exists beforehand.
  const std::string runs[] = {
      Fleet() + "--json " + Path("a/b/fleet.json") + " --csv " + Path("c/d") + " --report " +
          Path("e/f/fleet.html") + " --export-events " + Path("g/h"),
      Fleet() + "--player 1 --trace " + Path("i/j/player.trace"),
      Fleet() + "--shard 1/2 --out " + Path("k/l/1.part"),
  };
  for (const std::string& args : runs) {
    const auto r = Howl(args);
    EXPECT_EQ(r.exitCode, 0) << args << "\n" << r.err;
  }
  // --csv and --export-events take folders, so funnel.csv and player-1.ndjson are names howl
  // chose; player-1 is the second of the two players, counted from 0.
  for (const char* written : {"a/b/fleet.json", "c/d/funnel.csv", "e/f/fleet.html", "g/h/player-1.ndjson",
                              "i/j/player.trace", "k/l/1.part"})
    EXPECT_TRUE(std::filesystem::exists(dir_ / written)) << written;
}

}  // namespace
