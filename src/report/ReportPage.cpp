#include "report/ReportPage.h"

#include <fmt/core.h>

#include <algorithm>

#include "report/ChartLibrary.h"
#include "report/HtmlText.h"

namespace report {

namespace {

constexpr std::size_t kOpenRows = 12;

constexpr const char* kStyle = R"(
*{box-sizing:border-box}html{-webkit-text-size-adjust:100%;text-size-adjust:100%}
body{font:15px/1.45 system-ui,sans-serif;margin:0 auto;max-width:1200px;padding:12px 20px;color:#222}
h1{font-size:24px;margin:6px 0 10px}h2{font-size:19px;margin:26px 0 4px;border-bottom:1px solid #ccc}
h3{font-size:16px;margin:16px 0 4px}p.note{color:#555;margin:2px 0 8px}
.scroll{overflow-x:auto;max-width:100%;margin:6px 0 14px}
table{border-collapse:collapse;font-size:13px}
td,th{border:1px solid #ddd;padding:2px 6px;text-align:right;white-space:nowrap}
th{background:#f4f4f4}td:first-child,th:first-child{text-align:left}
td.marked{background:#fff2b3;font-weight:600}
table.facts td{text-align:left;white-space:normal;overflow-wrap:anywhere}
table.facts td:first-child{font-weight:600;background:#f8f8f8;white-space:nowrap}
.chart{position:relative;height:320px;min-width:0}
.grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(340px,1fr));gap:12px}
.grid .chart{height:210px}.grid h4{font-size:14px;margin:4px 0}
details{margin-bottom:8px}summary{cursor:pointer;color:#444}
details.run{background:#f6f6f6;border:1px solid #e2e2e2;border-radius:6px;padding:4px 10px;margin:6px 0 10px}
code.command{display:block;white-space:pre-wrap;overflow-wrap:anywhere;font-size:13px;margin:6px 0}
.tiles{display:grid;grid-template-columns:repeat(auto-fill,minmax(165px,1fr));gap:8px;margin:8px 0}
.tile{border:1px solid #d9d9d9;border-radius:6px;padding:6px 10px;background:#fbfbfb;min-width:0}
.tile .label{font-size:13px;color:#555}.tile .value{font-size:21px;font-weight:600;overflow-wrap:anywhere}
.tile .detail{font-size:12px;color:#555;overflow-wrap:anywhere}
.alert{border-color:#dc2626;background:#fef2f2}.alert .value{color:#b91c1c}
.cards{display:grid;grid-template-columns:repeat(auto-fit,minmax(320px,1fr));gap:10px;margin:8px 0}
.card{border:1px solid #d9d9d9;border-radius:6px;padding:6px 12px;background:#fbfbfb;min-width:0}
.card h3{margin:4px 0 6px}.card ul{list-style:none;padding:0;margin:0}
.card li{padding:3px 6px;margin:2px 0;border-left:4px solid #bbb;overflow-wrap:anywhere}
.card li b{font-weight:600}.card p{font-size:13px;color:#444;margin:4px 0}
.better{border-color:#16a34a!important;background:#f0fdf4}.worse{border-color:#dc2626!important;background:#fef2f2}
.none{border-color:#9ca3af!important}
.whiskers{margin:6px 0 14px}.wrow{display:grid;grid-template-columns:minmax(0,14em) minmax(0,1fr) minmax(0,15em);
gap:8px;align-items:center;font-size:13px;padding:2px 0}
.track{position:relative;height:18px;border-bottom:1px solid #ccc}
.track .wh{position:absolute;top:8px;height:3px}.track .dot{position:absolute;top:4px;width:11px;height:11px;
border-radius:50%;margin-left:-5px}
@media (max-width:700px){body{padding:8px 10px;font-size:14px}h1{font-size:20px}.chart{height:260px}
.grid,.cards{grid-template-columns:1fr}.tiles{grid-template-columns:repeat(2,minmax(0,1fr))}
.wrow{grid-template-columns:minmax(0,1fr) minmax(0,1fr)}.wrow .track{grid-column:1/3;grid-row:2}}
)";

// Reads the chart configurations from the page's JSON block and hands each to the library. A
// configuration's `howl` entry says how its axes read ("money", "share", "relative", "count",
// "seconds") and whether a line marks zero; dataset flags the library does not know stay inert:
// `band` ("low" or "high") marks an interval's edges, kept out of the legend and told in one tooltip
// line.
constexpr const char* kDraw = R"(
(function(){
  function digits(v) { var a = Math.abs(v); return a === 0 ? 2 : a < 0.1 ? 4 : a < 10 ? 3 : a < 1000 ? 2 : 0; }
  var FORMATS = {
    money: function(v, signed, top) { return (signed && v > 0 ? '+' : v < 0 ? '-' : '') + '$' + Math.abs(v).toFixed(digits(top === undefined ? v : top)); },
    share: function(v) { return v.toFixed(Math.abs(v) < 10 ? 1 : 0) + '%'; },
    points: function(v) { return (v > 0 ? '+' : '') + v.toFixed(2) + ' pts'; },
    relative: function(v) { return (v > 0 ? '+' : '') + v.toFixed(1) + '%'; },
    seconds: function(v) { return v.toFixed(1) + ' s'; },
    count: function(v) { return Number(v).toLocaleString('en', {maximumFractionDigits: 2}); }
  };
  function formatter(name, signed) {
    var f = FORMATS[name] || FORMATS.count;
    return function(v, top) { return v === null || v === undefined || isNaN(v) ? 'n/a' : f(Number(v), signed, top); };
  }
  Chart.defaults.font.size = 12;
  var zeroLine = {id: 'zero', afterDatasetsDraw: function(c, args, options) {
    var axis = options && options.axis;
    if (!axis || !c.scales[axis]) return;
    var s = c.scales[axis], a = c.chartArea, p = s.getPixelForValue(0);
    c.ctx.save(); c.ctx.strokeStyle = '#111'; c.ctx.lineWidth = 1.5; c.ctx.beginPath();
    if (axis === 'x') { c.ctx.moveTo(p, a.top); c.ctx.lineTo(p, a.bottom); } else { c.ctx.moveTo(a.left, p); c.ctx.lineTo(a.right, p); }
    c.ctx.stroke(); c.ctx.restore();
  }};
  // A dataset's `dots` (one value per bar) drawn as points on its bars: the forest plot's estimates.
  var dots = {id: 'dots', afterDatasetsDraw: function(c) {
    c.data.datasets.forEach(function(d, i) {
      if (!d.dots || !c.isDatasetVisible(i)) return;
      var axis = c.options.indexAxis === 'y' ? c.scales.x : c.scales.y;
      c.getDatasetMeta(i).data.forEach(function(el, j) {
        var v = d.dots[j];
        if (v === null || v === undefined) return;
        var p = axis.getPixelForValue(v), x = c.options.indexAxis === 'y' ? p : el.x, y = c.options.indexAxis === 'y' ? el.y : p;
        c.ctx.save(); c.ctx.fillStyle = d.borderColor; c.ctx.strokeStyle = '#fff'; c.ctx.beginPath();
        c.ctx.arc(x, y, 5, 0, 2 * Math.PI); c.ctx.fill(); c.ctx.stroke(); c.ctx.restore();
      });
    });
  }};
  var configs = JSON.parse(document.getElementById('chart-configs').textContent);
  configs.forEach(function(config, i){
    var canvas = document.getElementById('chart-' + i);
    var howl = config.howl || {}; delete config.howl;
    var valueAxis = config.options.indexAxis === 'y' ? 'x' : 'y';
    var value = formatter(howl[valueAxis], howl.signed);
    var opts = config.options, plugins = opts.plugins = opts.plugins || {};
    ['x', 'y'].forEach(function(axis) {
      if (howl[axis] && opts.scales && opts.scales[axis]) {
        var f = formatter(howl[axis], howl.signed);
        // Ticks of one axis share their digits, those of its largest.
        opts.scales[axis].ticks = Object.assign({callback: function(v, i, ticks) {
          return f(v, Math.max.apply(null, ticks.map(function(t) { return Math.abs(t.value); }))); }},
          opts.scales[axis].ticks || {});
      }
    });
    plugins.zero = {axis: howl.zero || null};
    plugins.legend = plugins.legend || {};
    plugins.legend.labels = {filter: function(item, data){ return !data.datasets[item.datasetIndex].band; }};
    function at(item) {
      if (Array.isArray(item.raw)) return '[' + value(item.raw[0]) + ', ' + value(item.raw[1]) + ']';
      return value(item.parsed[valueAxis]);
    }
    plugins.tooltip = Object.assign({
      filter: function(item) { return item.dataset.band !== 'high'; },
      callbacks: {label: function(item) {
        var d = item.dataset;
        if (d.band === 'low') {
          var high = item.chart.data.datasets[item.datasetIndex + 1];
          var h = high ? high.data[item.dataIndex] : null;
          h = h !== null && typeof h === 'object' ? h[valueAxis] : h;
          return d.label + ': [' + value(item.parsed[valueAxis]) + ', ' + value(h) + ']';
        }
        if (d.dots) return d.label + ': ' + value(d.dots[item.dataIndex]) + ' ' + at(item);
        return (d.label || '') + ': ' + at(item);
      }}}, plugins.tooltip || {});
    var chart = new Chart(canvas, Object.assign(config, {plugins: [zeroLine, dots]}));
    canvas.dataset.drawn = String(chart.data.datasets.length);
    if (howl[valueAxis]) canvas.dataset.unit = howl[valueAxis];
  });
  document.body.dataset.readyMs = String(Math.round(performance.now()));
  document.body.dataset.charts = 'ready';
})();
)";

const char* ToneClass(Tone tone) {
  switch (tone) {
    case Tone::Better:
      return "better";
    case Tone::Worse:
      return "worse";
    case Tone::NoEvidence:
      return "none";
    case Tone::Alert:
      return "alert";
    case Tone::Plain:
      break;
  }
  return "";
}

std::string TableHtml(const Table& table, const char* css = "") {
  std::string html =
      fmt::format("<div class=\"scroll\"><table{}>", *css ? fmt::format(" class=\"{}\"", css) : "");
  if (!table.header.empty()) {
    html += "<tr>";
    for (const std::string& h : table.header) html += "<th>" + EscapeHtml(h) + "</th>";
    html += "</tr>";
  }
  for (const auto& row : table.rows) {
    html += "<tr>";
    for (const Table::Cell& c : row) {
      const double shade = std::clamp(c.shade, 0.0, 1.0);
      html += c.marked       ? "<td class=\"marked\">"
              : c.shade >= 0 ? fmt::format("<td style=\"background:rgba(31,119,180,{:.2f});color:{}\">",
                                           shade, shade > 0.55 ? "#fff" : "#111")
                             : "<td>";
      html += EscapeHtml(c.text) + "</td>";
    }
    html += "</tr>";
  }
  return html + "</table></div>\n";
}

std::string Note(const std::string& note) {
  return note.empty() ? "" : "<p class=\"note\">" + EscapeHtml(note) + "</p>\n";
}

std::string Folded(const Table& table, const std::string& summary = "the figures") {
  // Long tables start folded so the charts read one after the other; a click opens each.
  return std::string(table.rows.size() > kOpenRows ? "<details>" : "<details open>") + "<summary>" +
         EscapeHtml(summary) + "</summary>\n" + TableHtml(table) + "</details>\n";
}

int CountDatasets(const nlohmann::ordered_json& config) {
  const auto data = config.find("data");
  if (data == config.end() || !data->contains("datasets")) return 0;
  return static_cast<int>((*data)["datasets"].size());
}

// A place on a whisker row's scale, in percent of its width.
double Percent(double v, double from, double to) {
  return to > from ? std::clamp((v - from) / (to - from) * 100, 0.0, 100.0) : 0;
}

}  // namespace

ReportPage::ReportPage(std::string title) : title_(std::move(title)) {}

void ReportPage::AddRun(const std::string& command, std::vector<std::pair<std::string, std::string>> facts) {
  body_ += "<details class=\"run\"><summary>how this page was made</summary>\n<code class=\"command\">" +
           EscapeHtml(command) + "</code>\n";
  AddFacts(std::move(facts));
  body_ += "</details>\n";
}

void ReportPage::AddFacts(std::vector<std::pair<std::string, std::string>> facts) {
  Table table;
  for (auto& [name, value] : facts) table.AddRow({{std::move(name)}, {std::move(value)}});
  body_ += TableHtml(table, "facts");
}

void ReportPage::AddTiles(const std::string& id, const std::vector<Tile>& tiles) {
  body_ += "<div class=\"tiles\" id=\"" + EscapeHtml(id) + "\">\n";
  for (const Tile& t : tiles)
    body_ += fmt::format(
        "<div class=\"tile {}\"><div class=\"label\">{}</div><div class=\"value\">{}</div><div "
        "class=\"detail\">{}</div></div>\n",
        ToneClass(t.tone), EscapeHtml(t.label), EscapeHtml(t.value), EscapeHtml(t.detail));
  body_ += "</div>\n";
}

void ReportPage::AddCards(const std::string& id, const std::vector<Card>& cards) {
  body_ += "<div class=\"cards\" id=\"" + EscapeHtml(id) + "\">\n";
  for (const Card& c : cards) {
    body_ += "<section class=\"card\"><h3>" + EscapeHtml(c.title) + "</h3><ul>\n";
    for (const Card::Line& l : c.lines)
      body_ += fmt::format("<li class=\"{}\"><b>{}</b> {}</li>\n", ToneClass(l.tone), EscapeHtml(l.label),
                           EscapeHtml(l.text));
    body_ += "</ul>\n";
    for (const std::string& n : c.notes) body_ += "<p>" + EscapeHtml(n) + "</p>\n";
    body_ += "</section>\n";
  }
  body_ += "</div>\n";
}

void ReportPage::AddWhiskers(const std::string& title, const std::vector<Whisker>& rows, double from,
                             double to, const std::string& note) {
  body_ += "<h3>" + EscapeHtml(title) + "</h3>\n" + Note(note) + "<div class=\"whiskers\">\n";
  for (const Whisker& w : rows) {
    std::string track;
    if (w.available) {
      const std::string colour = EscapeHtml(w.colour);
      if (w.interval) {
        const double a = Percent(w.low, from, to), b = Percent(w.high, from, to);
        track += fmt::format("<span class=\"wh\" style=\"left:{:.2f}%;width:{:.2f}%;background:{}\"></span>",
                             a, std::max(b - a, 0.3), colour);
      }
      track += fmt::format("<span class=\"dot\" style=\"left:{:.2f}%;background:{}\"></span>",
                           Percent(w.value, from, to), colour);
    }
    body_ += "<div class=\"wrow\"><span>" + EscapeHtml(w.label) + "</span><span class=\"track\">" + track +
             "</span><span>" + EscapeHtml(w.text) + "</span></div>\n";
  }
  body_ += "</div>\n";
}

void ReportPage::AddSection(const std::string& heading, const std::string& note) {
  body_ += "<h2>" + EscapeHtml(heading) + "</h2>\n" + Note(note);
}

void ReportPage::AddNote(const std::string& note) {
  body_ += Note(note);
}

void ReportPage::Canvas(const std::string& title, nlohmann::ordered_json config, const char* css) {
  body_ += fmt::format(
      "<div class=\"{}\"><canvas id=\"chart-{}\" data-datasets=\"{}\" aria-label=\"{}\"></canvas></div>\n",
      css, charts(), CountDatasets(config), EscapeHtml(title));
  configs_.push_back(std::move(config));
}

void ReportPage::AddChart(const std::string& title, nlohmann::ordered_json config, const Table& table,
                          const std::string& note) {
  body_ += "<h3>" + EscapeHtml(title) + "</h3>\n" + Note(note);
  Canvas(title, std::move(config), "chart");
  if (!table.rows.empty()) body_ += Folded(table);
}

void ReportPage::AddSmallCharts(const std::string& title,
                                std::vector<std::pair<std::string, nlohmann::ordered_json>> charts,
                                const Table& table, const std::string& note) {
  body_ += "<h3>" + EscapeHtml(title) + "</h3>\n" + Note(note) + "<div class=\"grid\">\n";
  for (auto& [name, config] : charts) {
    body_ += "<div><h4>" + EscapeHtml(name) + "</h4>\n";
    Canvas(title + ": " + name, std::move(config), "chart");
    body_ += "</div>\n";
  }
  body_ += "</div>\n";
  if (!table.rows.empty()) body_ += Folded(table);
}

void ReportPage::AddTable(const std::string& title, const Table& table, const std::string& note,
                          bool folded) {
  body_ += "<h3>" + EscapeHtml(title) + "</h3>\n" + Note(note);
  body_ += folded ? "<details><summary>" +
                        EscapeHtml("open the table (" + std::to_string(table.rows.size()) + " rows)") +
                        "</summary>\n" + TableHtml(table) + "</details>\n"
                  : TableHtml(table);
}

std::string ReportPage::Html() const {
  std::string html;
  html.reserve(ChartLibrary().size() + body_.size() + 8192);
  html += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n";
  html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  // Nothing may be loaded from anywhere: the page is whole as written.
  html +=
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src "
      "'unsafe-inline'; style-src 'unsafe-inline'; img-src data:\">\n";
  html += "<title>" + EscapeHtml(title_) + "</title>\n<style>" + kStyle + "</style>\n";
  html += "<script>";
  html += ChartLibrary();
  html += "</script>\n</head><body>\n<h1>" + EscapeHtml(title_) + "</h1>\n" + body_;
  html += "<script type=\"application/json\" id=\"chart-configs\">" + ScriptJson(configs_) + "</script>\n";
  html += "<script>" + std::string(kDraw) + "</script>\n</body></html>\n";
  return html;
}

}  // namespace report
