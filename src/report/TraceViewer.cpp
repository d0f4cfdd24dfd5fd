#include "report/TraceViewer.h"

#include "engine/WholeFile.h"

#include <fstream>
#include <stdexcept>

#include "report/ChartLibrary.h"
#include "report/HtmlText.h"
#include "report/TraceViewerScript.h"
#include "scenes/trace/MapRendererScript.h"

namespace report {

namespace {

constexpr const char* kStyle = R"(
*{box-sizing:border-box}html{-webkit-text-size-adjust:100%;text-size-adjust:100%}
body{font:14px/1.4 system-ui,sans-serif;margin:0;padding:10px 14px;color:#222;background:#fafafa}
h1{font-size:18px;margin:0 0 8px;overflow-wrap:anywhere}
#main{display:flex;flex-wrap:wrap;gap:14px;align-items:flex-start}#stage{flex:1 1 560px;max-width:820px;min-width:0}
#map{background:#e9efe4;border:1px solid #bbb;display:block;width:100%;height:auto}
#side{flex:1 1 280px;max-width:420px;font-size:13px;min-width:0}#side h3{font-size:14px;margin:10px 0 2px}
#side table{border-collapse:collapse;width:100%}#side td{border-bottom:1px solid #e4e4e4;padding:1px 4px;vertical-align:top;overflow-wrap:anywhere}
#side td:first-child{color:#555;white-space:nowrap}
#controls{margin:8px 0;display:flex;flex-wrap:wrap;gap:6px 8px;align-items:center}
#controls button,#controls select{font-size:14px}
#slider{flex:1 1 200px;min-width:0}#clock{flex:1 1 100%;font-variant-numeric:tabular-nums;overflow-wrap:anywhere}
#timeline{position:relative;height:190px;width:100%;background:#fff;border:1px solid #ddd}
ul.legend{list-style:none;padding:0;margin:6px 0;display:flex;flex-wrap:wrap;gap:4px 12px;font-size:12px}
ul.legend li{display:flex;align-items:center}ul.legend canvas.mark{margin-right:3px}
p.keys{font-size:12px;color:#555;margin:2px 0}
@media (max-width:700px){body{padding:6px 8px}#side{max-width:none}}
)";

constexpr const char* kBody = R"(<div id="main"><div id="stage">
<canvas id="map" width="820" height="560"></canvas>
<div id="controls"><button id="play" type="button">Play</button>
<button id="prev-chapter" type="button" title="previous chapter">&#9664; chapter</button>
<button id="next-chapter" type="button" title="next chapter">chapter &#9654;</button>
<button id="prev-ad" type="button" title="previous ad shown">&#9664; ad</button>
<button id="next-ad" type="button" title="next ad shown">ad &#9654;</button>
<label>speed <select id="speed"><option>1</option><option>2</option><option selected>5</option><option>10</option><option>30</option></select>x</label>
<input id="slider" type="range" min="0" max="1" step="0.05" value="0" aria-label="trace clock"><div id="clock" role="status"></div></div>
<p class="keys">Keys: &larr; / &rarr; the previous / next event (a chapter or an ad), space to play or pause. The address keeps the moment shown (#t=).</p>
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
  html += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n";
  html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  // Nothing may be loaded from anywhere: the page is whole as written.
  html +=
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src "
      "'unsafe-inline'; style-src 'unsafe-inline'; img-src data:\">\n<title>";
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
  html += scenes::trace::MapRendererScript();
  html += "</script>\n<script>";
  html += TraceViewerScript();
  html += "</script>\n</body></html>\n";
  return html;
}

void TraceViewer::Write(const std::filesystem::path& file) const {
  engine::WriteWhole(file, Html());
}

}  // namespace report
