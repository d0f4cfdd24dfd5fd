#include "serve/PlayMapScript.h"

namespace serve {

namespace {

constexpr const char* kScript = R"js(
function HowlMap(canvas) {
  'use strict';
  var COLORS = {wall:'#6b5b4b', gate:'#b45309', rock:'#78716c', goal:'#7c3aed', danger:'#dc2626',
    check:'#ca8a04', coin:'#eab308', den:'#92400e', safe:'#15803d', prey:'#16a34a', enemy:'#dc2626',
    meat:'#db2777', marker:'#f97316', wolf:'#1d4ed8', trail:'#60a5fa'};
  var MIN_SCALE = 9, MARGIN = 24, TRAIL = 90;
  var ctx = canvas.getContext('2d');
  var fixtures = {}, movers = {}, trail = [], scale = 1, ox = 0, oz = 0;
  function reset() { fixtures = {}; movers = {}; trail = []; }
  function line(l) {
    switch (l.k) {
      case 'scene': reset(); break;
      case 'st': fixtures[l.id] = {def: l, on: l.on === 1}; break;
      case 'on': if (fixtures[l.id]) fixtures[l.id].on = l.v === 1; break;
      case 'ent': movers[l.id] = {def: l, at: null}; break;
      case 'f':
        (l.e || []).forEach(function(e) {
          var m = movers[e[0]];
          if (!m) return;
          m.at = {x: e[1], z: e[2], h: e[3]};
          if (m.def.c === 'wolf') { trail.push([e[1], e[2]]); if (trail.length > TRAIL) trail.shift(); }
        });
        (l.x || []).forEach(function(id) { if (movers[id]) movers[id].at = null; });
        break;
    }
  }
  function wolf() {
    for (var id in movers) if (movers[id].def.c === 'wolf' && movers[id].at) return movers[id].at;
    return null;
  }
  function fit(W, H) {
    var b = {x0: Infinity, x1: -Infinity, z0: Infinity, z1: -Infinity};
    function add(x, z, r) {
      b.x0 = Math.min(b.x0, x - r); b.x1 = Math.max(b.x1, x + r);
      b.z0 = Math.min(b.z0, z - r); b.z1 = Math.max(b.z1, z + r);
    }
    for (var id in fixtures) {
      var f = fixtures[id];
      if (f.on) add(f.def.x, f.def.z, Math.max(f.def.r || 0, (f.def.w || 0) / 2, (f.def.d || 0) / 2));
    }
    var w = wolf();
    if (w) add(w.x, w.z, 2);
    if (!isFinite(b.x0)) b = {x0: -10, x1: 10, z0: -10, z1: 10};
    var bw = Math.max(b.x1 - b.x0, 4), bd = Math.max(b.z1 - b.z0, 4);
    scale = Math.min((W - 2 * MARGIN) / bw, (H - 2 * MARGIN) / bd);
    var cx = (b.x0 + b.x1) / 2, cz = (b.z0 + b.z1) / 2;
    if (scale < MIN_SCALE && w) { scale = MIN_SCALE; cx = w.x; cz = w.z; }
    ox = W / 2 - cx * scale; oz = H / 2 - cz * scale;
  }
  function at(x, z) { return {x: ox + x * scale, y: canvas.height - (oz + z * scale)}; }
  function dir(h) { var r = h * Math.PI / 180; return {x: Math.sin(r), y: -Math.cos(r)}; }
  // Round things: [radius in metres (0: a fixed size in pixels), pixels, filled].
  var ROUND = {danger: [1, 0, 0.15], coin: [0, 4, 1], rock: [1, 0, 1], safe: [0, 4, 0.5], goal: [1, 0, 0],
    check: [1, 0, 0], den: [1, 0, 0.2]};
  // Movers: [dot pixels, heading pixels].
  var MOVING = {wolf: [8, 20], enemy: [7, 12], prey: [5, 10], meat: [4, 0], marker: [2, 14]};
  function circle(x, y, r, color, alpha) {
    ctx.beginPath(); ctx.arc(x, y, Math.max(r, 2), 0, 2 * Math.PI);
    ctx.globalAlpha = alpha; ctx.fillStyle = color; if (alpha) ctx.fill();
    ctx.globalAlpha = 1; ctx.strokeStyle = color; ctx.lineWidth = 1.5; ctx.stroke();
  }
  function drawFixture(f) {
    var d = f.def, p = at(d.x, d.z), color = COLORS[d.c] || '#555';
    if (!d.w) {
      var style = ROUND[d.c] || [1, 0, 0];
      if (f.on) circle(p.x, p.y, style[0] ? (d.r || 0.5) * scale : style[1], color, style[2]);
      return;
    }
    if (!f.on && d.c !== 'gate') return;  // an open gate stays as a dashed outline
    ctx.save(); ctx.translate(p.x, p.y); ctx.rotate((d.yaw || 0) * Math.PI / 180);
    ctx.fillStyle = ctx.strokeStyle = color; ctx.setLineDash(f.on ? [] : [4, 3]);
    ctx[f.on ? 'fillRect' : 'strokeRect'](-d.w * scale / 2, -d.d * scale / 2, d.w * scale, d.d * scale);
    ctx.restore();
  }
  function drawMover(m) {
    var p = at(m.at.x, m.at.z), v = dir(m.at.h), color = COLORS[m.def.c] || '#333';
    var size = MOVING[m.def.c] || [5, 10];
    ctx.fillStyle = ctx.strokeStyle = color; ctx.lineWidth = 3;
    ctx.beginPath(); ctx.arc(p.x, p.y, size[0], 0, 2 * Math.PI); ctx.fill();
    ctx.beginPath(); ctx.moveTo(p.x, p.y); ctx.lineTo(p.x + v.x * size[1], p.y + v.y * size[1]); ctx.stroke();
  }
  function draw() {
    var W = canvas.width, H = canvas.height;
    fit(W, H);
    ctx.fillStyle = '#e9efe4'; ctx.fillRect(0, 0, W, H);
    var step = scale > 12 ? 5 : scale > 4 ? 10 : 50;
    ctx.strokeStyle = '#d7dfd0'; ctx.lineWidth = 1; ctx.beginPath();
    for (var x = Math.floor(-ox / scale / step) * step; x <= (W - ox) / scale; x += step) {
      var px = at(x, 0).x; ctx.moveTo(px, 0); ctx.lineTo(px, H);
    }
    for (var z = Math.floor(-oz / scale / step) * step; z <= (H - oz) / scale; z += step) {
      var py = at(0, z).y; ctx.moveTo(0, py); ctx.lineTo(W, py);
    }
    ctx.stroke();
    var id;
    for (id in fixtures) if (!fixtures[id].def.w) drawFixture(fixtures[id]);
    for (id in fixtures) if (fixtures[id].def.w) drawFixture(fixtures[id]);
    ctx.strokeStyle = COLORS.trail; ctx.lineWidth = 2; ctx.beginPath();
    trail.forEach(function(t, i) { var q = at(t[0], t[1]); if (i) ctx.lineTo(q.x, q.y); else ctx.moveTo(q.x, q.y); });
    ctx.stroke();
    for (id in movers) if (movers[id].at && movers[id].def.c !== 'wolf') drawMover(movers[id]);
    for (id in movers) if (movers[id].at && movers[id].def.c === 'wolf') drawMover(movers[id]);
  }
  // What is on the map now: [kind, name, x, z, heading or radius], fixtures first.
  function things() {
    var out = [], id;
    for (id in fixtures) if (fixtures[id].on) { var d = fixtures[id].def; out.push([d.c, d.n, d.x, d.z, d.r || 0]); }
    for (id in movers) if (movers[id].at) { var m = movers[id]; out.push([m.def.c, m.def.n, m.at.x, m.at.z, m.at.h]); }
    return out;
  }
  return {line: line, draw: draw, reset: reset, wolf: wolf, things: things, toCanvas: at, colors: COLORS};
}
)js";

}  // namespace

std::string_view PlayMapScript() {
  return kScript;
}

}  // namespace serve
