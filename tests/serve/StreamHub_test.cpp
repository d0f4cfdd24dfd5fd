#include "serve/StreamHub.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Read(serve::StreamHub& hub, serve::StreamHub::Cursor& cursor) {
  std::vector<std::string> out;
  (void)hub.Next(cursor, out, 0);
  return out;
}

// A page that joins late draws the present: every line since the last scene line, then the latest
// line of each state kind (even one written before that scene); a page already reading gets each
// line once, in order, without the newline the trace ends its lines with.
TEST(StreamHub, ALatePageGetsThePresentAndAReadingPageEveryLineOnce) {
  serve::StreamHub hub;
  serve::StreamHub::Cursor early;
  hub.Write(R"({"k":"sdk","s":1})");
  hub.Write("{\"k\":\"scene\",\"n\":\"MainMenu\"}\n");
  hub.Write(R"({"k":"ui","n":1})");
  EXPECT_EQ(Read(hub, early),
            (std::vector<std::string>{R"({"k":"scene","n":"MainMenu"})", R"({"k":"ui","n":1})",
                                      R"({"k":"sdk","s":1})", R"({"k":"ui","n":1})"}));
  hub.Write(R"({"k":"scene","n":"Gameplay"})");
  hub.Write(R"({"k":"ent","id":4})");
  hub.Write(R"({"k":"ui","n":2})");
  EXPECT_EQ(Read(hub, early), (std::vector<std::string>{R"({"k":"scene","n":"Gameplay"})",
                                                        R"({"k":"ent","id":4})", R"({"k":"ui","n":2})"}));
  EXPECT_TRUE(Read(hub, early).empty());

  serve::StreamHub::Cursor late;
  EXPECT_EQ(Read(hub, late),
            (std::vector<std::string>{R"({"k":"scene","n":"Gameplay"})", R"({"k":"ent","id":4})",
                                      R"({"k":"ui","n":2})", R"({"k":"sdk","s":1})", R"({"k":"ui","n":2})"}));
}

TEST(StreamHub, AClosedStreamEndsOnceEverythingIsRead) {
  serve::StreamHub hub;
  serve::StreamHub::Cursor cursor;
  hub.Write(R"({"k":"f"})");
  std::vector<std::string> out;
  ASSERT_TRUE(hub.Next(cursor, out, 0));
  hub.Write(R"({"k":"over"})");
  hub.Close();
  out.clear();
  EXPECT_TRUE(hub.Next(cursor, out, 1000));
  EXPECT_EQ(out, std::vector<std::string>{R"({"k":"over"})"});
  out.clear();
  EXPECT_FALSE(hub.Next(cursor, out, 1000));
}

}  // namespace
