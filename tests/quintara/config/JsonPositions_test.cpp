#include <gtest/gtest.h>

#include "quintara/config/JsonPositions.h"

namespace {

using quintara::config::JsonPositions;

TEST(JsonPositions, KeysAreFoundOnTheirLinesWhateverTheLayout) {
  auto p = JsonPositions::Index(
      "{\"a\": {\"b\": 1,\n\n  \"c\\\"d\": [{\"x\": 1}],\n \"e\"\n : \"\\n\"}, \"f\": null}", 16);
  ASSERT_FALSE(p.syntaxError());
  EXPECT_EQ(p.LineOf({"a"}), 1);
  EXPECT_EQ(p.LineOf({"a", "b"}), 1);
  EXPECT_EQ(p.LineOf({"a", "c\"d"}), 3);
  EXPECT_EQ(p.Find({"a", "c\"d"})->kind, JsonPositions::Kind::Array);
  EXPECT_FALSE(p.Find({"a", "c\"d", "x"}));  // inside an array: not indexed
  EXPECT_EQ(p.LineOf({"a", "e"}), 4);
  EXPECT_EQ(p.Find({"f"})->kind, JsonPositions::Kind::Null);
  EXPECT_EQ(p.LineOf({"a", "missing", "deeper"}), 1);  // the nearest written ancestor
}

TEST(JsonPositions, NestingPastTheLimitIsNotIndexed) {
  auto p = JsonPositions::Index(R"({"a": {"b": {"c": 1}}})", 2);
  EXPECT_TRUE(p.Find({"a", "b"}));
  EXPECT_FALSE(p.Find({"a", "b", "c"}));
}

TEST(JsonPositions, ASyntaxErrorHasLineAndColumn) {
  auto p = JsonPositions::Index("{\n  \"a\": 1\n  \"b\": 2\n}", 16);
  ASSERT_TRUE(p.syntaxError());
  EXPECT_EQ(p.syntaxError()->line, 3);
  EXPECT_EQ(p.syntaxError()->column, 3);
}

}  // namespace
