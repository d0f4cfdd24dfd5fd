"""Checks of how a Howl page reads on a laptop and on a phone, run in the page itself.

Each function returns a list of problems (empty when the page is fine). Used by check_page.py.
"""

# The screen sizes every page must suit: a laptop, and a phone with mobile emulation.
DESKTOP = (1440, 900, False)
PHONE = (390, 844, True)

SIDEWAYS = r"""
var d = document.documentElement, problems = [];
if (d.clientWidth > window.screen.width + 1)
  problems.push('the layout is ' + d.clientWidth + ' px wide on a ' + window.screen.width + ' px screen (no viewport meta?)');
if (d.scrollWidth > d.clientWidth + 1) {
  var wide = Array.from(document.body.querySelectorAll('*')).filter(function(e) {
    var r = e.getBoundingClientRect(); return r.right > d.clientWidth + 1 && r.width > 0;
  }).slice(0, 3).map(function(e) { return e.tagName.toLowerCase() + (e.id ? '#' + e.id : '') + (e.className ? '.' + e.className : ''); });
  problems.push('scrolls sideways: ' + d.scrollWidth + ' px of content in ' + d.clientWidth + ' px (' + wide.join(', ') + ')');
}
return problems;
"""

# The first screen (the top 900 px, or the phone's screen) holds the element `id` with the words asked for.
FIRST_SCREEN = r"""
var id = arguments[0], words = arguments[1], e = document.getElementById(id);
if (!e) return ['no #' + id + ' on the page'];
var r = e.getBoundingClientRect(), top = r.top + window.scrollY, screen = Math.min(window.innerHeight, 900);
var problems = [];
if (r.height === 0) problems.push('#' + id + ' is not shown');
if (top >= screen - 40) problems.push('#' + id + ' starts at y=' + Math.round(top) + ', below the first screen (' + screen + ' px)');
var text = e.innerText.toLowerCase();
words.forEach(function(w) { if (text.indexOf(w.toLowerCase()) < 0) problems.push('#' + id + ' does not say "' + w + '"'); });
return problems;
"""

# No two labelled series of a chart share colour and dash; a band names itself one.
STYLES = r"""
var problems = [];
document.querySelectorAll('canvas').forEach(function(canvas) {
  var chart = window.Chart && Chart.getChart(canvas);
  if (!chart) return;
  var name = canvas.getAttribute('aria-label') || canvas.id, seen = {};
  chart.data.datasets.forEach(function(d) {
    if (d.band) {
      if (!/band|interval/i.test(d.label || '')) problems.push(name + ': the band "' + d.label + '" does not say it is a band or interval');
      return;
    }
    if (!d.label) return;
    var type = d.type || chart.config.type;
    var colour = type === 'bar' ? d.backgroundColor : (d.borderColor || d.backgroundColor);
    var key = JSON.stringify(colour) + ' ' + JSON.stringify(d.borderDash || []) + ' ' + (d.pointStyle || '');
    if (seen[key] && seen[key] !== d.label) problems.push(name + ': "' + seen[key] + '" and "' + d.label + '" share colour and dash');
    seen[key] = d.label;
  });
});
return problems;
"""

# A share's axis and its bands stay within 0-100%.
SHARES = r"""
var problems = [];
document.querySelectorAll('canvas[data-unit="share"]').forEach(function(canvas) {
  var chart = Chart.getChart(canvas), name = canvas.getAttribute('aria-label');
  if (!chart) return;
  var axis = chart.options.indexAxis === 'y' ? chart.scales.x : chart.scales.y;
  if (axis.min < 0 || axis.max > 100) problems.push(name + ': the share axis runs from ' + axis.min + ' to ' + axis.max + '%');
  chart.data.datasets.forEach(function(d) {
    var out = d.data.filter(function(v) { v = v !== null && typeof v === 'object' ? v.y : v; return typeof v === 'number' && (v < 0 || v > 100); });
    if (out.length) problems.push(name + ': "' + d.label + '" leaves 0-100% (' + out[0] + ')');
  });
});
return problems;
"""

# Every row of the viewer's timeline has its name.
TIMELINE_ROWS = r"""
var canvas = document.getElementById('timeline-chart'), chart = canvas && Chart.getChart(canvas);
if (!chart) return ['no timeline chart'];
var ticks = chart.scales.y.ticks.map(function(t) { return t.label; });
var empty = ticks.filter(function(t) { return t === '' || t === null || t === undefined || (Array.isArray(t) && !t.join('')); });
var problems = [];
if (ticks.length < 2) problems.push('the timeline has ' + ticks.length + ' named rows');
if (empty.length) problems.push('the timeline has ' + empty.length + ' of ' + ticks.length + ' rows without a name');
return problems;
"""

# Text shown smaller than 12 CSS px.
SMALL_TEXT = r"""
var small = [];
document.querySelectorAll('body *').forEach(function(e) {
  if (!Array.from(e.childNodes).some(function(n) { return n.nodeType === 3 && n.textContent.trim(); })) return;
  if (!e.getClientRects().length) return;
  var size = parseFloat(getComputedStyle(e).fontSize);
  if (size < 12) small.push(e.tagName.toLowerCase() + ' "' + e.textContent.trim().slice(0, 30) + '" at ' + size + ' px');
});
return small.length ? ['text under 12 px: ' + small.slice(0, 3).join('; ') + (small.length > 3 ? ' and ' + (small.length - 3) + ' more' : '')] : [];
"""

# What must be on each kind of page's first screen: an element and the words it must hold.
FIRST = {
    "fleet": ("headline", ["retention", "revenue per install"]),
    "ab": ("verdicts", ["Verdict"]),
    "play": ("outcome", ["revenue"]),
    "viewer": ("map", []),
}


def check(page, kind, size):
    """The problems of `page` (loaded at `size`) for a page of `kind`, each prefixed with the size."""
    width, height, mobile = size
    where = f"{width}x{height}{' phone' if mobile else ''}"
    problems = page.run(SIDEWAYS)
    element, words = FIRST[kind]
    problems += page.driver.execute_script(FIRST_SCREEN, element, words)
    problems += page.run(STYLES)
    problems += page.run(SHARES)
    if kind == "viewer":
        problems += page.run(TIMELINE_ROWS)
    if mobile:
        problems += page.run(SMALL_TEXT)
    return [f"{where}: {p}" for p in problems]
