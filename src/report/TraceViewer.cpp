#include "report/TraceViewer.h"

#include "engine/WholeFile.h"

#include <fstream>
#include <stdexcept>

#include "report/ChartLibrary.h"
#include "report/HtmlText.h"
#include "report/TraceViewerScript.h"

namespace report {

namespace {

constexpr const char* kStyle = R"(
body{font:13px/1.4 system-ui,sans-serif;margin:0;padding:12px 16px;color:#222;background:#fafafa}
h1{font-size:18px;margin:0 0 8px}#main{display:flex;gap:14px;align-items:flex-start}
#map{background:#e9efe4;border:1px solid #bbb;display:block}
#side{width:300px;font-size:12px}#side h3{font-size:13px;margin:10px 0 2px}
#side table{border-collapse:collapse;width:100%}#side td{border-bottom:1px solid #e4e4e4;padding:1px 4px;vertical-align:top}
#side td:first-child{color:#555;white-space:nowrap}
#controls{margin:8px 0;display:flex;gap:8px;align-items:center;width:820px}
#slider{flex:1}#clock{font-variant-numeric:tabular-nums;width:360px;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
#timeline{position:relative;height:170px;width:820px;background:#fff;border:1px solid #ddd}
ul.legend{list-style:none;padding:0;margin:6px 0;display:flex;flex-wrap:wrap;gap:10px;font-size:11px;width:820px}
ul.legend span{display:inline-block;width:10px;height:10px;margin-right:3px;vertical-align:middle}
)";

constexpr const char* kBody = R"(<div id="main"><div>
<canvas id="map" width="820" height="560"></canvas>
<div id="controls"><button id="play" type="button">Play</button>
<label>speed <select id="speed"><option>1</option><option>2</option><option selected>5</option><option>10</option><option>30</option></select>x</label>
<input id="slider" type="range" min="0" max="1" step="0.05" value="0"><span id="clock"></span></div>
<div id="timeline"><canvas id="timeline-chart"></canvas></div>
<ul class="legend" id="legend"></ul>
</div>
<div id="side"><h3>At this moment</h3><table id="state"></table>
<h3>Panels on screen</h3><table id="panels"></table>
<h3>Latest ad decision</h3><table id="decision"></table></div></div>
)";

}  // namespace

TraceViewer::TraceViewer(const nlohmann::json& lines, std::string title)
    : lines_(lines), title_(std::move(title)) {}

std::string TraceViewer::Html() const {
  const std::string data = ScriptJson(nlohmann::ordered_json(lines_));
  std::string html;
  html.reserve(ChartLibrary().size() + data.size() + 32768);
  html += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>";
  html += EscapeHtml("Howl trace " + title_);
  html += "</title>\n<style>";
  html += kStyle;
  html += "</style></head>\n<body>\n<h1>";
  html += EscapeHtml("Howl trace " + title_);
  html += "</h1>\n";
  html += kBody;
  html += "<script type=\"application/json\" id=\"trace\">" + data + "</script>\n<script>";
  html += ChartLibrary();
  html += "</script>\n<script>";
  html += TraceViewerScript();
  html += "</script>\n</body></html>\n";
  return html;
}

void TraceViewer::Write(const std::filesystem::path& file) const {
  engine::WriteWhole(file, Html());
}

}  // namespace report
