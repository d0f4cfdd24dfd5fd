#include "report/TraceViewer.h"

#include <gtest/gtest.h>

#include <string>

#include "report/TraceReader.h"

namespace {

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Texts of the trace (names of panels, objects and rules) and the page's title are outside input:
// none of them can open an element or end a script on the page.
TEST(TraceViewer, TextsOfTheTraceCannotBecomeMarkupOrScript) {
  const std::string evil = "</script><script>alert(1)</script><img src=x onerror=alert(2)>";
  const nlohmann::json lines =
      report::TraceReader().ReadText("{\"k\":\"trace\",\"v\":1}\n{\"k\":\"scene\",\"t\":0,\"i\":2,\"n\":\"" +
                                         evil + "\"}\n{\"k\":\"panels\",\"t\":0,\"on\":[\"" + evil +
                                         "\"]}\n{\"k\":\"ad\",\"t\":0,\"f\":\"interstitial\",\"o\":"
                                         "\"refused\",\"r\":\"pacing\",\"why\":\"<!--\"}\n",
                                     "t.ndjson");
  const std::string html = report::TraceViewer(lines, evil).Html();
  EXPECT_EQ(Count(html, "<script"), 4u);  // the trace's data, the chart library, the map, the viewer
  EXPECT_EQ(Count(html, "</script>"), 4u);
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_EQ(html.find("<!--"), std::string::npos);
  EXPECT_NE(html.find("&lt;/script&gt;&lt;script&gt;alert(1)"), std::string::npos);  // the title, as text
  EXPECT_NE(html.find("window.howlView"), std::string::npos);
}

}  // namespace
