#include "serve/InputMessage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

TEST(InputMessage, ThePagesInputsAreRead) {
  auto m = serve::InputMessage::Parse(R"({"sx":0.5,"sy":-1,"a":1})", nullptr);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->stick, (std::pair{0.5f, -1.0f}));
  EXPECT_EQ(m->attack, true);
  m = serve::InputMessage::Parse(R"({"sy":1})", nullptr);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->stick, (std::pair{0.0f, 1.0f}));  // the axis left out is 0
  m = serve::InputMessage::Parse(R"({"press":"WinPanel/Next","key":"Escape","ad":"tap"})", nullptr);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->press, "WinPanel/Next");
  EXPECT_EQ(m->key, "Escape");
  EXPECT_EQ(m->ad, "tap");
  EXPECT_FALSE(m->stick);
  EXPECT_FALSE(m->attack);
}

struct Refused {
  const char* name;
  const char* body;
  const char* error;
};

void PrintTo(const Refused& r, std::ostream* out) {
  *out << r.name;
}

class InputRefusals : public ::testing::TestWithParam<Refused> {};

TEST_P(InputRefusals, AnythingElseIsRefusedWithWhy) {
  std::string error;
  EXPECT_FALSE(serve::InputMessage::Parse(GetParam().body, &error));
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputRefusals,
    ::testing::Values(Refused{"NotAnObject", "[1]", "an input is a JSON object"},
                      Refused{"StickNotANumber", R"({"sx":"1"})", "sx and sy are numbers from -1 to 1"},
                      Refused{"StickBeyondOne", R"({"sx":2})", "sx and sy are numbers from -1 to 1"},
                      Refused{"AttackNotANumber", R"({"a":true})", "a is 0 or 1"},
                      Refused{"UnknownKey", R"({"key":"Tab"})", "key is Enter or Escape"},
                      Refused{"UnknownAdAction", R"({"ad":"skip"})", "ad is tap or close"},
                      Refused{"PressNotText", R"({"press":7})", "press is a button's id"},
                      Refused{"UnknownField", R"({"fire":1})", "unknown field \"fire\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputMessage, TooLargeOrTooDeepIsRefusedBeforeItIsRead) {
  std::string error;
  EXPECT_FALSE(serve::InputMessage::Parse(R"({"press":")" + std::string(5000, 'x') + "\"}", &error));
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_FALSE(serve::InputMessage::Parse(R"({"sx":[[[0]]]})", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
