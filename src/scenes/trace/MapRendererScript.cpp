#include "scenes/trace/MapRendererScript.h"

namespace scenes::trace {

namespace {

// A scene is {box: {x0, x1, z0, z1} or null, fixtures: [{def, on}], movers: [{def, x, z, h}],
// wolf: {x, z, h, trail: [[x, z] or null (a break)]} or null, cover: {format, network} or null,
// follow: {x, z, scale} or null}, where `def` is the trace's definition of the thing (its kind `c`,
// place `x` `z`, size `r` or `w` `d`, `yaw`). A box that would be drawn at fewer than `follow.scale`
// canvas pixels a metre is drawn at that scale around (x, z) instead: a large scene follows the wolf.
constexpr const char* kScript = R"js(
(function(){
'use strict';
// Each kind its colour and shape; kinds a reader must tell apart (enemy and danger, prey and safe
// point) differ in both.
var COLORS = {wall:'#6b5b4b', gate:'#b45309', rock:'#78716c', goal:'#7c3aed', danger:'#f97316',
  check:'#ca8a04', coin:'#eab308', den:'#92400e', safe:'#0891b2', prey:'#16a34a', enemy:'#dc2626',
  meat:'#db2777', marker:'#ea580c', wolf:'#1d4ed8', trail:'#60a5fa'};
var COVER = {interstitial:'rgba(124,58,237,0.45)', rewarded:'rgba(22,163,74,0.45)',
  rewarded_interstitial:'rgba(8,145,178,0.45)', app_open:'rgba(234,88,12,0.45)'};
var LEGEND = [['wolf', 'wolf (and its trail)'], ['prey', 'prey (circle)'], ['safe', 'safe point (open square)'],
  ['enemy', 'enemy (triangle)'], ['danger', 'danger (dashed ring)'], ['meat', 'meat'], ['marker', 'guidance arrow'],
  ['wall', 'wall'], ['gate', 'gate (dashed: open)'], ['goal', 'goal'], ['check', 'checkpoint'], ['coin', 'coin'],
  ['den', 'den / queen']];
var MARGIN = 24;
// How much of the wolf's way behind it a page draws.
var TRAIL_SECONDS = 15;

function heading(h) { var r = h * Math.PI / 180; return {x: Math.sin(r), y: -Math.cos(r)}; }
function ring(ctx, p, r, color, fill, dash) {
  ctx.save(); if (dash) ctx.setLineDash(dash);
  ctx.beginPath(); ctx.arc(p.x, p.y, Math.max(r, 2), 0, 2 * Math.PI);
  if (fill) { ctx.fillStyle = fill; ctx.fill(); }
  ctx.strokeStyle = color; ctx.lineWidth = 1.8; ctx.stroke(); ctx.restore();
}
function triangle(ctx, p, dir, size) {
  ctx.beginPath(); ctx.moveTo(p.x + dir.x * size * 1.6, p.y + dir.y * size * 1.6);
  ctx.lineTo(p.x - dir.x * size - dir.y * size, p.y - dir.y * size + dir.x * size);
  ctx.lineTo(p.x - dir.x * size + dir.y * size, p.y - dir.y * size - dir.x * size); ctx.closePath(); ctx.fill();
}
// A kind's mark at p (canvas pixels), `r` its radius in pixels where it has one.
function symbol(ctx, kind, p, r, dir, on) {
  var color = COLORS[kind] || '#555';
  dir = dir || {x: 0, y: -1};
  ctx.fillStyle = color; ctx.strokeStyle = color; ctx.lineWidth = 2;
  switch (kind) {
    case 'enemy': triangle(ctx, p, dir, 5); break;
    case 'danger': ring(ctx, p, r, color, 'rgba(249,115,22,0.14)', [5, 3]); break;
    case 'prey':
      ctx.beginPath(); ctx.arc(p.x, p.y, 4.5, 0, 2 * Math.PI); ctx.fill();
      ctx.beginPath(); ctx.moveTo(p.x + dir.x * 4, p.y + dir.y * 4); ctx.lineTo(p.x + dir.x * 9, p.y + dir.y * 9); ctx.stroke();
      break;
    case 'safe': ctx.lineWidth = 2; ctx.strokeRect(p.x - 5, p.y - 5, 10, 10); break;
    case 'meat': ctx.fillRect(p.x - 3, p.y - 3, 6, 6); break;
    case 'marker':
      ctx.beginPath(); ctx.moveTo(p.x - dir.x * 6, p.y - dir.y * 6); ctx.lineTo(p.x + dir.x * 7, p.y + dir.y * 7); ctx.stroke();
      triangle(ctx, {x: p.x + dir.x * 7, y: p.y + dir.y * 7}, dir, 3); break;
    case 'coin': ring(ctx, p, 3, color, color); break;
    case 'rock': ring(ctx, p, r, color, color); break;
    case 'wolf':
      ctx.lineWidth = 3; ctx.beginPath(); ctx.moveTo(p.x + dir.x * 6, p.y + dir.y * 6);
      ctx.lineTo(p.x + dir.x * Math.max(9, r * 2.5), p.y + dir.y * Math.max(9, r * 2.5)); ctx.stroke();
      ctx.beginPath(); ctx.arc(p.x, p.y, r, 0, 2 * Math.PI); ctx.fill(); break;
    case 'wall': case 'gate':
      if (on === false) { ctx.setLineDash([4, 3]); ctx.lineWidth = 1.5; ctx.strokeRect(p.x - 6, p.y - 3, 12, 6); ctx.setLineDash([]); }
      else ctx.fillRect(p.x - 6, p.y - 3, 12, 6);
      break;
    default: ring(ctx, p, r, color, null);
  }
}

window.HowlMap = function(canvas) {
  // The canvas's size is read at each drawing: a page may resize it.
  var ctx = canvas.getContext('2d'), W = canvas.width, H = canvas.height;
  var scale = 1, ox = 0, oz = 0;
  function frame(b, follow) {
    W = canvas.width; H = canvas.height;
    b = b || {x0: -10, x1: 10, z0: -10, z1: 10};
    var w = Math.max(b.x1 - b.x0, 4), d = Math.max(b.z1 - b.z0, 4);
    scale = Math.min((W - 2 * MARGIN) / w, (H - 2 * MARGIN) / d);
    if (follow && scale < follow.scale) {
      scale = follow.scale; ox = W / 2 - follow.x * scale; oz = H / 2 - follow.z * scale;
      return;
    }
    ox = MARGIN + ((W - 2 * MARGIN) - w * scale) / 2 - (b.x0 - (w - (b.x1 - b.x0)) / 2) * scale;
    oz = MARGIN + ((H - 2 * MARGIN) - d * scale) / 2 - (b.z0 - (d - (b.z1 - b.z0)) / 2) * scale;
  }
  // World x and z to canvas pixels (z up the screen), and to the page's pixels where the canvas is shown.
  function toCanvas(x, z) { return {x: ox + x * scale, y: H - (oz + z * scale)}; }
  function toPage(x, z) {
    var p = toCanvas(x, z), r = canvas.getBoundingClientRect();
    return {x: r.left + p.x * r.width / W, y: r.top + p.y * r.height / H};
  }
  // Canvas pixels per CSS pixel: texts keep their size however wide the canvas is shown.
  function px(size) {
    var shown = canvas.getBoundingClientRect().width;
    return Math.round(size * (shown > 0 ? W / shown : 1)) + 'px';
  }
  function grid() {
    ctx.fillStyle = '#e9efe4'; ctx.fillRect(0, 0, W, H);
    var step = scale > 12 ? 5 : scale > 4 ? 10 : 50;
    ctx.strokeStyle = '#d7dfd0'; ctx.lineWidth = 1; ctx.beginPath();
    var x0 = Math.floor(-ox / scale / step) * step, x1 = (W - ox) / scale;
    for (var x = x0; x <= x1; x += step) { var p = toCanvas(x, 0).x; ctx.moveTo(p, 0); ctx.lineTo(p, H); }
    var z0 = Math.floor(-oz / scale / step) * step, z1 = (H - oz) / scale;
    for (var z = z0; z <= z1; z += step) { var q = toCanvas(0, z).y; ctx.moveTo(0, q); ctx.lineTo(W, q); }
    ctx.stroke();
    ctx.fillStyle = '#555'; ctx.fillRect(12, H - 14, step * scale, 3);
    ctx.font = px(13) + ' sans-serif'; ctx.fillText(step + ' m', 12, H - 18);
  }
  function fixture(f) {
    var d = f.def, p = toCanvas(d.x, d.z), color = COLORS[d.c] || '#555';
    if (d.w) {
      if (!f.on && d.c !== 'gate') return;
      ctx.save(); ctx.translate(p.x, p.y); ctx.rotate((d.yaw || 0) * Math.PI / 180);
      var w = d.w * scale, h = d.d * scale;
      if (f.on) { ctx.fillStyle = color; ctx.fillRect(-w / 2, -h / 2, w, h); }
      else { ctx.setLineDash([4, 3]); ctx.strokeStyle = color; ctx.lineWidth = 1.5; ctx.strokeRect(-w / 2, -h / 2, w, h); }
      ctx.restore();
      return;
    }
    if (f.on) symbol(ctx, d.c, p, (d.r || 0.5) * scale);
  }
  function wolf(w) {
    ctx.strokeStyle = COLORS.trail; ctx.lineWidth = 2; ctx.beginPath();
    var started = false;
    (w.trail || []).forEach(function(t) {
      if (!t) { started = false; return; }
      var q = toCanvas(t[0], t[1]);
      if (started) ctx.lineTo(q.x, q.y); else ctx.moveTo(q.x, q.y);
      started = true;
    });
    ctx.stroke();
    symbol(ctx, 'wolf', toCanvas(w.x, w.z), 7, heading(w.h));
  }
  function cover(c) {
    ctx.fillStyle = COVER[c.format] || 'rgba(55,65,81,0.45)'; ctx.fillRect(0, 0, W, H);
    var text = c.format + ' ad on screen' + (c.network ? ' (' + c.network + ')' : '');
    ctx.font = 'bold ' + px(16) + ' sans-serif'; ctx.textAlign = 'center';
    ctx.fillStyle = 'rgba(255,255,255,0.9)'; ctx.fillRect(W / 2 - ctx.measureText(text).width / 2 - 12, H / 2 - 22, ctx.measureText(text).width + 24, 36);
    ctx.fillStyle = '#111'; ctx.fillText(text, W / 2, H / 2 + 3); ctx.textAlign = 'start';
  }
  return {
    colors: COLORS,
    toCanvas: toCanvas,
    toPage: toPage,
    // Draws the scene: the ground, fixtures (walls and gates over the rest), movers, the wolf, any cover.
    draw: function(scene) {
      frame(scene.box, scene.follow);
      grid();
      (scene.fixtures || []).forEach(function(f) { if (!f.def.w) fixture(f); });
      (scene.fixtures || []).forEach(function(f) { if (f.def.w) fixture(f); });
      (scene.movers || []).forEach(function(m) { symbol(ctx, m.def.c, toCanvas(m.x, m.z), 4, heading(m.h)); });
      if (scene.wolf) wolf(scene.wolf);
      if (scene.cover) cover(scene.cover);
    },
    // Fills the list `ul` with each kind's mark as the map draws it and its name.
    legend: function(ul) {
      LEGEND.forEach(function(e) {
        var li = document.createElement('li'), mark = document.createElement('canvas');
        mark.width = 22; mark.height = 18; mark.className = 'mark';
        symbol(mark.getContext('2d'), e[0], {x: 11, y: 9}, e[0] === 'wolf' ? 5 : 6, {x: 1, y: 0}, true);
        li.appendChild(mark); li.appendChild(document.createTextNode(e[1])); ul.appendChild(li);
      });
    }
  };
};
// A box of the world that grows to hold what is added to it: `add(x, z, r)` a thing of radius r at
// (x, z), `fixture(def)` a fixture by its definition; `box()` is null while nothing was added.
window.HowlMap.trailSeconds = TRAIL_SECONDS;
window.HowlMap.bounds = function() {
  var b = {x0: Infinity, x1: -Infinity, z0: Infinity, z1: -Infinity};
  function add(x, z, r) {
    b.x0 = Math.min(b.x0, x - r); b.x1 = Math.max(b.x1, x + r);
    b.z0 = Math.min(b.z0, z - r); b.z1 = Math.max(b.z1, z + r);
  }
  return {
    add: add,
    fixture: function(d) { add(d.x, d.z, Math.max(d.r || 0, (d.w || 0) / 2, (d.d || 0) / 2)); },
    box: function() { return isFinite(b.x0) ? {x0: b.x0, x1: b.x1, z0: b.z0, z1: b.z1} : null; }
  };
};
})();
)js";

}  // namespace

std::string_view MapRendererScript() {
  return kScript;
}

}  // namespace scenes::trace
