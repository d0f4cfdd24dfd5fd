#include "report/RunText.h"

#include <gtest/gtest.h>

namespace {

TEST(RunText, PathsUnderTheFolderTheCommandRanInAreShownRelativeToIt) {
  const struct {
    const char* command;
    const char* shown;
  } cases[] = {
      {"howl fleet --json /home/ana/runs/out.json", "howl fleet --json out.json"},
      {"howl fleet --arm 'b=ads=/home/ana/runs/b c.json'", "howl fleet --arm 'b=ads=b c.json'"},
      {"howl fleet --arm b=ads=/home/ana/runs/b.json", "howl fleet --arm b=ads=b.json"},
      {"howl fleet --csv /home/ana/runs", "howl fleet --csv ."},
      // Elsewhere, or a folder that only starts with the same letters, stays as given.
      {"howl fleet --json /tmp/home/ana/runs/x.json", "howl fleet --json /tmp/home/ana/runs/x.json"},
      {"howl fleet --json /home/ana/runs2/x.json", "howl fleet --json /home/ana/runs2/x.json"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(report::RelativeCommand(c.command, "/home/ana/runs/"), c.shown) << c.command;
}

}  // namespace
