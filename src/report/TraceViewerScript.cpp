#include "report/TraceViewerScript.h"

namespace report {

namespace {

// Reads the trace block, indexes it by time (sessions one after another, two seconds apart), then
// draws the moment the slider shows. Every text goes into the page as textContent.
constexpr const char* kScript = R"js(
(function(){
'use strict';
var lines = JSON.parse(document.getElementById('trace').textContent);
var TRAIL_SECONDS = window.HowlMap.trailSeconds;

// ---- index
var segments = [], fixtures = {}, movers = {}, chapters = [], ads = [], panels = [], sdk = [],
    inputs = [], presses = [], sessions = [];
var offset = 0, lastT = 0, session = 0, seg = null;
function key(id) { return session + ':' + id; }
function newSegment(T, scene, name) {
  if (seg) seg.t1 = T;
  seg = {t0: T, t1: Infinity, scene: scene, name: name, session: session, fixtures: [], movers: [], views: []};
  segments.push(seg);
}
lines.forEach(function(l) {
  var T = typeof l.t === 'number' ? offset + l.t : lastT;
  switch (l.k) {
    case 'session':
      offset = lastT > 0 ? lastT + 2 : 0; session = l.n; T = offset;
      sessions.push({T: T, n: l.n, day: l.day, draws: l.draws || {}});
      break;
    case 'scene': newSegment(T, l.i, l.n || ''); break;
    case 'st':
      if (!seg) newSegment(T, -1, '');
      fixtures[key(l.id)] = {def: l, changes: [[T, l.on]]}; seg.fixtures.push(key(l.id)); break;
    case 'on': var f = fixtures[key(l.id)]; if (f) f.changes.push([T, l.v]); break;
    case 'ent':
      if (!seg) newSegment(T, -1, '');
      movers[key(l.id)] = {def: l, track: []}; seg.movers.push(key(l.id)); break;
    case 'f':
      l.e.forEach(function(e) { var m = movers[key(e[0])]; if (m) m.track.push([T, e[1], e[2], e[3], 1]); });
      (l.x || []).forEach(function(id) { var m = movers[key(id)]; if (m) m.track.push([T, 0, 0, 0, 0]); });
      break;
    case 'chapter': chapters.push({T: T, c: l.c, e: l.e}); break;
    case 'panels': panels.push([T, l.on]); break;
    case 'in': inputs.push([T, l]); break;
    case 'press': presses.push([T, l.b]); break;
    case 'sdk': sdk.push([T, l]); break;
    case 'ad':
      ads.push({T: T, on: typeof l.on === 'number' && l.on >= 0 ? offset + l.on : -1,
                off: typeof l.off === 'number' && l.off >= 0 ? offset + l.off : Infinity, l: l, session: session});
      break;
  }
  if (l.k !== 'ad' && T > lastT) lastT = T;
});
if (seg) seg.t1 = Infinity;
ads.sort(function(a, b) { return a.T - b.T; });
var END = Math.max(lastT, 0.1);

// The last item of `list` (sorted by its time `at(item)`) at or before T, or null.
function latest(list, T, at) {
  var lo = 0, hi = list.length - 1, found = -1;
  while (lo <= hi) {
    var mid = (lo + hi) >> 1;
    if (at(list[mid]) <= T) { found = mid; lo = mid + 1; } else hi = mid - 1;
  }
  return found < 0 ? null : list[found];
}
function first(x) { return x[0]; }
function segmentAt(T) { return latest(segments, T, function(s) { return s.t0; }) || segments[0] || null; }
function fixtureOn(f, T) { var c = latest(f.changes, T, first); return c ? c[1] === 1 : f.changes[0][1] === 1; }
function moverAt(m, T) { var s = latest(m.track, T, first); return s && s[4] === 1 ? s : null; }

// Views: a scene's stretch between chapter starts, each with the ground it needs drawn.
segments.forEach(function(s) {
  var cuts = [s.t0];
  chapters.forEach(function(c) { if (c.e === 'start' && c.T > s.t0 && c.T < s.t1) cuts.push(c.T); });
  cuts.forEach(function(t0, i) {
    var t1 = i + 1 < cuts.length ? cuts[i + 1] : s.t1;
    var bounds = window.HowlMap.bounds();
    s.fixtures.forEach(function(k) {
      var f = fixtures[k];
      var on = fixtureOn(f, t0) || f.changes.some(function(c) { return c[1] === 1 && c[0] >= t0 && c[0] < t1; });
      if (on) bounds.fixture(f.def);
    });
    s.movers.forEach(function(k) {
      movers[k].track.forEach(function(p) { if (p[4] === 1 && p[0] >= t0 && p[0] < t1) bounds.add(p[1], p[2], 1); });
    });
    s.views.push({t0: t0, box: bounds.box()});
  });
});

// ---- the map (drawn by the shared map renderer)
var canvas = document.getElementById('map'), map = window.HowlMap(canvas);
function viewAt(T) {
  var s = segmentAt(T);
  var v = s ? latest(s.views, T, function(x) { return x.t0; }) || s.views[0] : null;
  return {segment: s, box: v ? v.box : null};
}
function wolfAt(T) {
  var s = segmentAt(T);
  if (!s) return null;
  for (var i = 0; i < s.movers.length; ++i) {
    var m = movers[s.movers[i]];
    if (m.def.c !== 'wolf') continue;
    var at = moverAt(m, T);
    if (at) return {x: at[1], z: at[2], h: at[3], mover: m};
  }
  return null;
}
function trailOf(w, T) {
  return w.mover.track.filter(function(p) { return p[0] >= T - TRAIL_SECONDS && p[0] <= T; })
    .map(function(p) { return p[4] === 1 ? [p[1], p[2]] : null; });
}
// The full-screen ad covering the screen at T, if any.
function coverAt(T) {
  var up = ads.filter(function(a) {
    return a.l.o === 'shown' && a.on >= 0 && a.on <= T && T < a.off && ['banner', 'mrec'].indexOf(a.l.f) < 0;
  });
  return up.length ? {format: up[up.length - 1].l.f, network: up[up.length - 1].l.net || ''} : null;
}
function drawMap(T) {
  var v = viewAt(T), s = v.segment;
  var scene = {box: v.box, fixtures: [], movers: [], wolf: null, cover: coverAt(T)};
  if (s) {
    s.fixtures.forEach(function(k) { var f = fixtures[k]; scene.fixtures.push({def: f.def, on: fixtureOn(f, T)}); });
    s.movers.forEach(function(k) {
      var m = movers[k], at = m.def.c === 'wolf' ? null : moverAt(m, T);
      if (at) scene.movers.push({def: m.def, x: at[1], z: at[2], h: at[3]});
    });
    var w = wolfAt(T);
    if (w) scene.wolf = {x: w.x, z: w.z, h: w.h, trail: trailOf(w, T)};
  }
  map.draw(scene);
  return s;
}

// ---- the side panel
function rows(id, pairs) {
  var table = document.getElementById(id);
  while (table.firstChild) table.removeChild(table.firstChild);
  pairs.forEach(function(pair) {
    var tr = document.createElement('tr');
    pair.forEach(function(text) { var td = document.createElement('td'); td.textContent = text; tr.appendChild(td); });
    table.appendChild(tr);
  });
}
function money(v) { return '$' + v.toFixed(4); }
function adOnScreen(T, full) {
  var up = ads.filter(function(a) {
    var fs = ['banner', 'mrec'].indexOf(a.l.f) < 0;
    return a.l.o === 'shown' && a.on >= 0 && a.on <= T && T < a.off && fs === full;
  });
  return up.map(function(a) { return a.l.f + ' (' + (a.l.net || '?') + ')'; }).join(', ');
}
function chapterAt(T) {
  var c = latest(chapters, T, function(x) { return x.T; });
  return c ? 'chapter ' + c.c + (c.e === 'start' ? ' under way' : ' ' + c.e) : '-';
}
function drawSide(T) {
  var s = segmentAt(T), st = latest(sdk, T, first), inp = latest(inputs, T, first), w = wolfAt(T);
  var pressed = presses.filter(function(p) { return p[0] <= T && p[0] > T - 1; })
    .map(function(p) { return p[1].join(', '); }).join(', ');
  var full = adOnScreen(T, true), small = adOnScreen(T, false);
  var sess = latest(sessions, T, function(x) { return x.T; });
  // Two clocks: the slider's, from the trace's start, and (in a fleet's trace) the session's own.
  var pairs = [['trace clock', T.toFixed(2) + ' s from the trace\'s start (the slider)']];
  if (sess) pairs.push(['session clock', (T - sess.T).toFixed(2) + ' s of device time in session ' + sess.n + ' (day ' + sess.day + ')']);
  pairs.push(['scene', s ? s.name + ' (' + s.scene + ')' : '-'], ['chapter', chapterAt(T)],
    ['SDK session', st ? String(st[1].s) : '-'], ['running LTV', st ? money(st[1].ltv) : '-'],
    ['open ads paused', st ? (st[1].pause ? 'yes' : 'no') : '-'],
    ['full-screen ad', full || (st && st[1].cov ? 'app covered' : 'none')], ['banner / mrec', small || 'none'],
    ['stick', inp ? inp[1].sx.toFixed(2) + ', ' + inp[1].sy.toFixed(2) : '0, 0'],
    ['attack held', inp && inp[1].a ? 'yes' : 'no'], ['pressed', pressed || '-'],
    ['wolf', w ? 'x ' + w.x + ', z ' + w.z + ', heading ' + w.h + '\u00b0' : '-']);
  rows('state', pairs);
  var p = latest(panels, T, first);
  var onScreen = p && (!s || p[0] >= s.t0) ? p[1] : [];
  rows('panels', onScreen.length ? onScreen.map(function(n) { return [n]; }) : [['none']]);
  var a = latest(ads, T, function(x) { return x.T; });
  if (!a) { rows('decision', [['none yet']]); return; }
  var d = [['format', a.l.f], ['outcome', a.l.o], ['placement', a.l.p || '-'], ['asked at', (a.T).toFixed(2) + ' s']];
  if (a.l.r) d.push(['rule', a.l.r], ['compared', a.l.why || '']);
  if (a.l.net) d.push(['network', a.l.net]);
  if (typeof a.l.v === 'number') d.push(['value', '$' + a.l.v.toFixed(6)], ['ended', a.l.end || '']);
  (a.l.tried || []).forEach(function(t) { d.push(['tried', t]); });
  rows('decision', d);
}

// ---- the timeline (the report pages' chart library)
var ROWS = {chapter: 3, shown: 2, refused: 1, other: 0};
var chart = null, now = 0;
function timeline() {
  if (typeof Chart === 'undefined') return;
  function pts(list) { return list; }
  var chapterPts = chapters.map(function(c) { return {x: c.T, y: ROWS.chapter, text: 'chapter ' + c.c + ' ' + c.e}; })
    .concat(sessions.map(function(x) { return {x: x.T, y: ROWS.chapter, text: 'session ' + x.n + ' (day ' + x.day + ')'}; }));
  function adPts(test) {
    return ads.filter(test).map(function(a) {
      return {x: a.T, y: a.l.o === 'shown' ? ROWS.shown : a.l.o === 'refused' ? ROWS.refused : ROWS.other,
              text: a.l.f + ' ' + a.l.o + (a.l.r ? ': ' + a.l.r : '') + (a.l.net ? ' ' + a.l.net : '')};
    });
  }
  var revenue = [{x: 0, y: 0}], total = 0;
  ads.filter(function(a) { return a.l.o === 'shown' && typeof a.l.v === 'number'; })
    .sort(function(a, b) { return (a.on >= 0 ? a.on : a.T) - (b.on >= 0 ? b.on : b.T); })
    .forEach(function(a) { total += a.l.v; revenue.push({x: a.on >= 0 ? a.on : a.T, y: total}); });
  revenue.push({x: END, y: total});
  // A shown ad as a span on its row for the time it was up, coloured by its format.
  var SPAN = {interstitial: '#7c3aed', rewarded: '#16a34a', rewarded_interstitial: '#0891b2', app_open: '#ea580c',
              banner: '#a3a3a3', mrec: '#78716c'};
  var spans = {id: 'spans', beforeDatasetsDraw: function(c) {
    var y = c.scales.y.getPixelForValue(ROWS.shown), area = c.chartArea;
    c.ctx.save();
    ads.forEach(function(a) {
      if (a.l.o !== 'shown' || a.on < 0) return;
      var x0 = Math.max(c.scales.x.getPixelForValue(a.on), area.left);
      var x1 = Math.min(c.scales.x.getPixelForValue(Math.min(a.off, END)), area.right);
      c.ctx.fillStyle = SPAN[a.l.f] || '#6b7280'; c.ctx.globalAlpha = 0.55;
      c.ctx.fillRect(x0, y - 7, Math.max(x1 - x0, 2), 14);
    });
    c.ctx.restore();
  }};
  var cursor = {id: 'cursor', afterDatasetsDraw: function(c) {
    var x = c.scales.x.getPixelForValue(now), area = c.chartArea;
    c.ctx.save(); c.ctx.strokeStyle = '#1d4ed8'; c.ctx.lineWidth = 2; c.ctx.beginPath();
    c.ctx.moveTo(x, area.top); c.ctx.lineTo(x, area.bottom); c.ctx.stroke(); c.ctx.restore();
  }};
  var labels = [['not filled', 'or failed'], 'refused', 'shown', 'chapters'];
  chart = new Chart(document.getElementById('timeline-chart'), {
    type: 'scatter',
    data: {datasets: [
      {label: 'chapters and sessions', data: pts(chapterPts), pointStyle: 'rectRot', pointRadius: 6,
       backgroundColor: chapterPts.map(function(p) {
        return /won/.test(p.text) ? '#16a34a' : /lost/.test(p.text) ? '#dc2626' : /session/.test(p.text) ? '#1d4ed8' : '#888'; })},
      {label: 'ads shown', data: adPts(function(a) { return a.l.o === 'shown'; }), backgroundColor: '#16a34a', pointRadius: 5},
      {label: 'ads refused', data: adPts(function(a) { return a.l.o === 'refused'; }), backgroundColor: '#f59e0b', pointRadius: 4},
      {label: 'ads unfilled / failed', data: adPts(function(a) { return a.l.o !== 'shown' && a.l.o !== 'refused'; }), backgroundColor: '#6b7280', pointRadius: 4},
      {label: 'revenue ($)', type: 'line', data: revenue, stepped: true, yAxisID: 'money', borderColor: '#1d4ed8',
       backgroundColor: 'rgba(29,78,216,0.08)', fill: true, pointRadius: 0, borderWidth: 1.5}]},
    options: {
      animation: false, maintainAspectRatio: false, responsive: true, layout: {padding: {left: 8}},
      scales: {
        x: {type: 'linear', min: 0, max: END, title: {display: true, text: 'trace clock (s)'}},
        y: {min: -0.5, max: 3.5, afterBuildTicks: function(axis) { axis.ticks = [0, 1, 2, 3].map(function(v) { return {value: v}; }); },
            ticks: {autoSkip: false, callback: function(v) { return labels[v] || ''; }}},
        money: {position: 'right', beginAtZero: true, grid: {drawOnChartArea: false},
                ticks: {callback: function(v) { return '$' + Number(v).toFixed(3); }}}},
      plugins: {legend: {position: 'bottom', labels: {boxWidth: 10, font: {size: 12}}},
        tooltip: {callbacks: {label: function(item) {
          var p = item.raw; return (p.text || ('$' + Number(p.y).toFixed(4))) + ' at ' + Number(p.x).toFixed(1) + ' s'; }}}},
      onClick: function(evt, elements, c) {
        if (elements.length) { seek(c.data.datasets[elements[0].datasetIndex].data[elements[0].index].x); return; }
        seek(c.scales.x.getValueForPixel(evt.x));
      }},
    plugins: [spans, cursor]});
}

// ---- legend, controls and the loop
map.legend(document.getElementById('legend'));
var slider = document.getElementById('slider'), clock = document.getElementById('clock');
var playButton = document.getElementById('play'), speed = document.getElementById('speed');
slider.max = String(END);
var playing = false, lastFrame = 0, written = -1;
function render() {
  var s = drawMap(now);
  drawSide(now);
  var cover = adOnScreen(now, true), sess = latest(sessions, now, function(x) { return x.T; });
  clock.textContent = 'trace ' + now.toFixed(1) + ' / ' + END.toFixed(1) + ' s' +
    (sess ? ' \u00b7 session ' + sess.n + ': ' + (now - sess.T).toFixed(1) + ' s' : '') +
    (s ? ' \u00b7 ' + s.name : '') + ' \u00b7 ' + chapterAt(now) + (cover ? ' \u00b7 ' + cover + ' on screen' : '');
  if (chart) chart.draw();
}
// The moment shown goes into the address (#t=) so that it can be shared; while playing, once a second.
function writeHash(force) {
  if (!force && Math.abs(now - written) < 1) return;
  written = now;
  try { history.replaceState(null, '', '#t=' + now.toFixed(1)); } catch (e) { /* a page opened from a file may refuse */ }
}
function seek(T, playingOn) {
  now = Math.min(Math.max(Number(T) || 0, 0), END);
  slider.value = String(now);
  render();
  writeHash(!playingOn);
}
slider.addEventListener('input', function() { seek(slider.value); });
function toggle() {
  playing = !playing; playButton.textContent = playing ? 'Pause' : 'Play'; lastFrame = 0;
  if (playing) requestAnimationFrame(step); else writeHash(true);
}
playButton.addEventListener('click', toggle);
function step(ms) {
  if (!playing) return;
  if (lastFrame) {
    seek(now + (ms - lastFrame) / 1000 * Number(speed.value), true);
    if (now >= END) { playing = false; playButton.textContent = 'Play'; writeHash(true); }
  }
  lastFrame = ms;
  if (playing) requestAnimationFrame(step);
}
// Jumps to the next (dir 1) or previous (dir -1) of `times`, a little past the moment shown.
function jump(times, dir) {
  var sorted = times.slice().sort(function(a, b) { return a - b; }), to = null;
  for (var i = 0; i < sorted.length; ++i) {
    if (dir > 0 && sorted[i] > now + 0.05) { to = sorted[i]; break; }
    if (dir < 0 && sorted[i] < now - 0.05) to = sorted[i];
  }
  if (to !== null) seek(to);
}
function chapterTimes() { return chapters.filter(function(c) { return c.e === 'start'; }).map(function(c) { return c.T; }); }
function adTimes() { return ads.filter(function(a) { return a.l.o === 'shown'; }).map(function(a) { return a.on >= 0 ? a.on : a.T; }); }
function eventTimes() { return chapters.map(function(c) { return c.T; }).concat(ads.map(function(a) { return a.T; })); }
[['prev-chapter', chapterTimes, -1], ['next-chapter', chapterTimes, 1], ['prev-ad', adTimes, -1], ['next-ad', adTimes, 1]]
  .forEach(function(b) { document.getElementById(b[0]).addEventListener('click', function() { jump(b[1](), b[2]); }); });
document.addEventListener('keydown', function(e) {
  if (e.target && (e.target.tagName === 'SELECT' || e.target.tagName === 'INPUT' && e.target.type !== 'range')) return;
  if (e.key === 'ArrowRight' || e.key === 'ArrowLeft') { e.preventDefault(); jump(eventTimes(), e.key === 'ArrowRight' ? 1 : -1); }
  else if (e.key === ' ') { e.preventDefault(); toggle(); }
});

window.howlView = {
  seek: seek,
  time: function() { return now; },
  end: function() { return END; },
  wolfAt: function(T) { var w = wolfAt(T === undefined ? now : T); return w ? {x: w.x, z: w.z, h: w.h} : null; },
  // Where the place (x, z) of the world is drawn now, in the canvas's pixels and in the page's.
  toCanvas: function(x, z) { return map.toCanvas(x, z); },
  toPage: function(x, z) { return map.toPage(x, z); },
  chapters: function() { return chapters.slice(); },
  decisions: function() { return ads.length; },
  wolfColor: map.colors.wolf
};
timeline();
var hash = /#t=([0-9.]+)/.exec(location.hash);
seek(hash ? Number(hash[1]) : 0);
document.body.dataset.view = 'ready';
})();
)js";

}  // namespace

std::string_view TraceViewerScript() {
  return kScript;
}

}  // namespace report
