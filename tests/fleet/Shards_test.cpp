#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "fleet/distribute/ExpectedWork.h"
#include "fleet/distribute/PartMerge.h"
#include "fleet/distribute/Workers.h"
#include "fleet/life/Economics.h"
#include "fleet/life/GameSession.h"
#include "fleet/life/Life.h"
#include "fleet/output/FleetOutput.h"
#include "support/TestSizes.h"

namespace {

using testing::HasSubstr;

TEST(ShardBlocks, CoverEveryPlayerOnceInContiguousBlocksThatDifferByOneAtMost) {
  const std::pair<std::uint64_t, int> cases[] = {{10, 3}, {1000, 7}, {5, 8}, {1, 1}, {100'000'000, 99'991}};
  for (const auto& [players, count] : cases) {
    SCOPED_TRACE(testing::Message() << players << " players in " << count << " shards");
    std::uint64_t next = 0, smallest = players, largest = 0;
    for (int i = 1; i <= count; ++i) {
      const fleet::PlayerBlock b = fleet::BlockOf(players, {i, count});
      ASSERT_EQ(b.first, next);
      next += b.count;
      smallest = std::min(smallest, b.count);
      largest = std::max(largest, b.count);
    }
    EXPECT_EQ(next, players);
    EXPECT_LE(largest - smallest, 1u);
  }
  EXPECT_EQ(fleet::BlockOf(10, {2, 3}), (fleet::PlayerBlock{3, 3}));  // floor(10/3) to floor(20/3)
}

// Blocks by expected work: contiguous, in order, covering the block, each about 1/N of the work.
TEST(ShardBlocks, ByExpectedWorkAreContiguousAndOfAboutEqualWork) {
  // Player i costs 1 + (i % 7) * 10: uneven, so blocks by count would be unbalanced.
  const auto cost = [](std::uint64_t i) { return 1.0 + static_cast<double>(i % 7) * 10; };
  const fleet::ExpectedWork work({5, 200}, cost, 0);
  ASSERT_DOUBLE_EQ(work.Total(), [&] {
    double t = 0;
    for (std::uint64_t i = 5; i < 205; ++i) t += cost(i);
    return t;
  }());
  for (int n : {1, 3, 8, 200, 500}) {
    SCOPED_TRACE(n);
    std::uint64_t next = 5;
    for (int k = 1; k <= n; ++k) {
      const fleet::PlayerBlock b = work.Part({k, n});
      EXPECT_EQ(b.first, next);
      next += b.count;
      double w = 0;
      for (std::uint64_t i = b.first; i < b.first + b.count; ++i) w += cost(i);
      EXPECT_LE(std::abs(w - work.Total() / n), 61.0);  // within one player's work of an equal share
    }
    EXPECT_EQ(next, 205u);
  }
  const fleet::ExpectedWork inner = work.Within({50, 20});
  EXPECT_EQ(inner.Part({1, 1}), (fleet::PlayerBlock{50, 20}));
  // The heaviest first, equal ones in player order.
  const std::vector<std::uint64_t> order = inner.LongestFirst();
  ASSERT_EQ(order.size(), 20u);
  for (std::size_t k = 1; k < order.size(); ++k) {
    const double before = cost(50 + order[k - 1]), after = cost(50 + order[k]);
    EXPECT_TRUE(before > after || (before == after && order[k - 1] < order[k])) << k;
  }
  // No work at all: split by count.
  const fleet::ExpectedWork none(
      {0, 10}, [](std::uint64_t) { return 0.0; }, 0);
  EXPECT_EQ(none.Part({2, 3}), fleet::BlockOf(10, {2, 3}));
}

TEST(ShardOption, ReadsIOfNAndRefusesTheRestInOneLine) {
  EXPECT_EQ(fleet::ParseShard("2/8"), (fleet::Shard{2, 8}));
  const std::pair<const char*, const char*> refused[] = {
      {"3", "expected I/N"},       {"a/b", "expected I/N"},         {"1/3x", "expected I/N"},
      {"-1/3", "expected I/N"},    {"0/3", "from 1 to 3"},          {"4/3", "from 1 to 3"},
      {"1/0", "from 1 to 100000"}, {"1/100001", "from 1 to 100000"}};
  for (const auto& [text, message] : refused) {
    SCOPED_TRACE(text);
    try {
      (void)fleet::ParseShard(text);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_THAT(e.what(), HasSubstr(message));
    }
  }
}

// A player whose every field holds its own value, so a field lost on the way shows.
fleet::PlayerRow SomePlayer(std::uint64_t index) {
  fleet::PlayerRow p;
  p.index = index;
  p.tier = static_cast<int>(index % 3);
  p.installMs = 1000 * static_cast<std::int64_t>(index);
  p.chapterWonOn = {0, 0, 1, 1, 2, -1, -1, -1, -1, -1};
  p.thresholdFiredOn = {0, 1, -1, -1, -1};
  for (int k = 0; k < 2; ++k) {
    fleet::SessionRow s;
    s.startMs = p.installMs + k * 90'000'000;
    s.lengthMs = 300'000 + k;
    s.day = k;
    s.calendarDay = k;
    s.impressions[1][0] = 3 + k;
    s.revenueMicros[1][0] = 45'000 + static_cast<std::int64_t>(index);
    s.nextDayMicros[1] = k == 1 ? 5'000 : 0;  // the second session crossed midnight
    s.loads[1][0] = 4;
    s.fills[1][0] = 3;
    s.loads[4][1] = 7;  // a cell with loads only
    s.showRequests = {1, 4, 0, 2, 0, 0};
    s.fullScreen = 3 + k;
    s.gapsMs = {21'000, 17'500};
    s.earlyAd = k == 0;
    s.rewardedOffers = 5;
    s.rewardedTaken = 4;
    s.rewardedCompleted = 3;
    s.rewardsLost = k;
    p.sessions.push_back(s);
  }
  return p;
}

const fleet::FleetSettings kSettings{10, 3, 7, 0.5};

// Shard `index` of `count` of a run of kSettings, its rows made up by SomePlayer.
fleet::Part SomePart(int index, int count) {
  fleet::Part part;
  part.run = {kSettings, 30, {{"--ads-config", "ads.json", fleet::ContentDigest("{}")}}, {}};
  part.commit = "abc123";
  part.shard = {index, count};
  part.block = fleet::BlockOf(kSettings.players, part.shard);
  part.arms.resize(1);
  for (std::uint64_t i = 0; i < part.block.count; ++i)
    part.arms[0].rows.Add(SomePlayer(part.block.first + i));
  return part;
}

std::string FiguresOf(const std::vector<fleet::ArmRows>& arms, const fleet::FleetSettings& settings) {
  return fleet::FiguresJson(arms.at(0).rows.Finalize(settings)).dump();
}

TEST(PartFile, AReadGivesBackTheSameTextAndTheSameFigures) {
  const fleet::Part part = SomePart(2, 3);
  const std::string text = fleet::PartText(part);
  const fleet::PartReading read = fleet::ReadPart(text);
  ASSERT_TRUE(read.part) << read.error;
  EXPECT_EQ(fleet::PartText(*read.part), text);
  EXPECT_EQ(read.part->run, part.run);
  EXPECT_EQ(FiguresOf(read.part->arms, kSettings), FiguresOf(part.arms, kSettings));
}

// Each case changes one piece of a good part's text; the reader names the field and refuses it.
TEST(PartFile, RefusesAWrongFieldAndSaysWhere) {
  const std::string good = fleet::PartText(SomePart(2, 3));
  struct Case {
    std::string from, to, error;
  };
  const Case cases[] = {
      {"\"version\":2", "\"version\":1", "version: this build reads version 2 only"},
      {"\"seed\":7", "\"seed\":-7", "run.seed: expected an integer"},
      {"\"days\":3", "\"days\":3.5", "run.days: expected an integer from 1 to 365"},
      {"\"index\":2", "\"index\":4", "shard.index: expected an integer from 1 to 3"},
      {"\"first\":3", "\"first\":8", "players: 3 players from player 8 are not players of a fleet of 10"},
      {"{\"player\":4,", "{\"player\":5,", "arms[0].rows[1].player: expected player 4"},
      {"\"tier\":0", "\"tier\":\"0\"", "arms[0].rows[0].tier: expected an integer"},
      {"[1,0,3,45003,4,3]", "[1,0,3,-45003,4,3]",
       "arms[0].rows[0].sessions[0][13][0][3]: expected an integer"},
      {"[[1,0,3,45003,4,3],[4,1,0,0,7,0]]", "[[4,1,0,0,7,0],[1,0,3,45003,4,3]]",
       "arms[0].rows[0].sessions[0][13][1]: ad cells out of order or repeated"},
      {"[4,1,0,0,7,0]]", "[4,1,0,0,0,0]]", "sessions[0][13][1]: an ad cell with nothing in it"},
      {"[0,5000,0,0,0,0]", "[0,50000,0,0,0,0]",
       "sessions[1]: more paid after midnight than the session's revenue"},
      {"\"thresholds\":[0,1,-1,-1,-1]", "\"thresholds\":[0,1,-1,-1,-1,-1]",
       "thresholds: expected 0 to 5 elements"},
      {"\"install_ms\":3000,", "\"install_ms\":3000,\"extra\":1,", "arms[0].rows[0]: unknown key \"extra\""},
      {"\"commit\":\"abc123\",", "", "missing \"commit\""},
      {"{\"format\"", "[[[[[[[[[[[[{\"format\"", "nested deeper than 10 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string text = good;
    const auto at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    const fleet::PartReading read = fleet::ReadPart(text);
    EXPECT_FALSE(read.part);
    EXPECT_THAT(read.error, HasSubstr(c.error));
  }
  EXPECT_THAT(fleet::ReadPart(good + std::string(1, '\0') + "more").error, HasSubstr("NUL byte"));
}

TEST(PartMerge, PutsThePartsOfARunTogetherInShardOrderWhateverOrderTheyCome) {
  std::vector<fleet::NamedPart> parts;
  for (int i : {3, 1, 2}) parts.push_back({"part-" + std::to_string(i), SomePart(i, 3)});
  const fleet::MergedParts merged = fleet::MergeParts(std::move(parts));
  ASSERT_EQ(merged.arms.size(), 1u);
  const auto& rows = merged.arms[0].rows.rows();
  ASSERT_EQ(rows.size(), kSettings.players);
  for (std::uint64_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].index, i);
  EXPECT_EQ(merged.commit, "abc123");
}

// Parts that do not make one run: each refused in one line that names the problem and the parts.
TEST(PartMerge, RefusesPartsThatDoNotFitTogether) {
  struct Case {
    const char* name;
    std::function<void(std::vector<fleet::NamedPart>&)> change;
    const char* error;
  };
  const Case cases[] = {
      {"a missing shard", [](auto& p) { p.erase(p.begin() + 1); }, "shard 2 of 3 is missing"},
      {"two missing shards", [](auto& p) { p.resize(1); }, "shards 2, 3 of 3 are missing"},
      {"a shard twice",
       [](auto& p) {
         p.push_back({"copy-of-2", SomePart(2, 3)});
       },
       "shard 2 of 3 is given twice: part-2 and copy-of-2"},
      {"another seed", [](auto& p) { p[2].part.run.settings.seed = 8; },
       "part-3 is of another run than part-1: --seed 8, not 7"},
      {"another ad configuration",
       [](auto& p) { p[1].part.run.inputs[0].digest = fleet::ContentDigest("{\"x\":1}"); },
       "part-2 is of another run than part-1: inputs --ads-config ads.json (fnv1a64:"},
      {"another build", [](auto& p) { p[1].part.commit = "def456"; },
       "part-2 was played by build def456 and part-1 by build abc123"},
      {"another number of shards",
       [](auto& p) {
         p[2] = {"part-3-of-4", SomePart(3, 4)};
       },
       "part-3-of-4 is shard 3 of 4 but part-1 is shard 1 of 3"},
      {"blocks split another way", [](auto& p) { p[2].part.block.first += 1; },
       "part-3 holds players from player 7 but part-2 ends before player 6: the parts were split another "
       "way"},
      {"a block short of the fleet", [](auto& p) { p[2].part.block.count -= 1; },
       "the parts hold players 0 to 9, not the fleet's 10 players"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<fleet::NamedPart> parts;
    for (int i = 1; i <= 3; ++i) parts.push_back({"part-" + std::to_string(i), SomePart(i, 3)});
    c.change(parts);
    try {
      (void)fleet::MergeParts(std::move(parts));
      ADD_FAILURE() << "merged";
    } catch (const std::invalid_argument& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.error));
    }
  }
}

// A small fleet of real sessions, whole and in three shards that go through their part files' text.
TEST(Shards, MergedShardsOfARealFleetOnWorkerThreadsGiveTheBytesOfOneRun) {
  fleet::Population population;
  population.d1 = 0.9;
  population.sessionMinutes = testing_support::Sized(population.sessionMinutes, 1.0);
  fleet::WorldInputs inputs;
  inputs.population = &population;
  inputs.profile = fleet::DefaultEconomics();
  const fleet::FleetSettings settings{7, 2, 5, 0.5};
  auto play = [&](const fleet::PlayerBlock& block) {
    return fleet::Workers(4).Run(block.first, block.count, [&](std::uint64_t player) {
      fleet::GameSession sessions(inputs);
      return fleet::Life(population, settings, player).Live(sessions);
    });
  };
  std::vector<fleet::ArmRows> whole(1);
  whole[0].rows = play({0, settings.players});

  std::vector<fleet::NamedPart> parts;
  for (int i : {2, 3, 1}) {
    fleet::Part part{{settings, 30, {}, {}}, "abc123", {i, 3}, fleet::BlockOf(settings.players, {i, 3}), {}};
    part.arms.resize(1);
    part.arms[0].rows = play(part.block);
    fleet::PartReading read = fleet::ReadPart(fleet::PartText(part));
    ASSERT_TRUE(read.part) << read.error;
    parts.push_back({"part-" + std::to_string(i), std::move(*read.part)});
  }
  const fleet::MergedParts merged = fleet::MergeParts(std::move(parts));
  const std::string one = FiguresOf(whole, settings);
  EXPECT_EQ(FiguresOf(merged.arms, merged.run.settings), one);
  EXPECT_EQ(fleet::FiguresText(merged.arms[0].rows.Finalize(merged.run.settings)),
            fleet::FiguresText(whole[0].rows.Finalize(settings)));
  EXPECT_THAT(one, HasSubstr("\"installs\":7"));
}

}  // namespace
