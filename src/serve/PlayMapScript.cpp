/*
 * Holds the browser code that turns trace lines into a live picture. Definitions come first ("st"
 * for fixtures, "ent" for movers), then changes that refer to them by id ("on", "f"); a change for
 * an unknown id is skipped, and a "scene" line empties the lot. Drawing is separate from reading:
 * each draw builds a fresh scene from the current state. Fixtures that are on and the wolf set the
 * frame, while other movers do not widen it.
 */
#include "serve/PlayMapScript.h"

namespace serve {

namespace {

// Needs the map renderer's script (window.HowlMap) before it.
constexpr const char* kScript = R"js(
function HowlLiveMap(canvas) {
  'use strict';
  // Below this many pixels a metre a scene is too large for the screen: the map follows the wolf.
  var MIN_SCALE = 9;
  var renderer = window.HowlMap(canvas);
  var fixtures = {}, movers = {}, trail = [];
  function reset() { fixtures = {}; movers = {}; trail = []; }
  // The wolf's way: [t, x, z], or [t] where it left the map; only the last stretch is kept.
  function follow(t, at) {
    trail.push(at ? [t, at.x, at.z] : [t]);
    while (trail.length > 1 && trail[0][0] < t - window.HowlMap.trailSeconds) trail.shift();
  }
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
          if (m.def.c === 'wolf') follow(l.t, m.at);
        });
        (l.x || []).forEach(function(id) {
          var m = movers[id];
          if (!m) return;
          m.at = null;
          if (m.def.c === 'wolf') follow(l.t, null);
        });
        break;
    }
  }
  function wolf() {
    for (var id in movers) if (movers[id].def.c === 'wolf' && movers[id].at) return movers[id].at;
    return null;
  }
  // The moment as the renderer takes it, framed on what is on the map now and the wolf.
  function scene() {
    var out = {fixtures: [], movers: [], wolf: null, cover: null, follow: null}, bounds = window.HowlMap.bounds(), id;
    for (id in fixtures) {
      out.fixtures.push(fixtures[id]);
      if (fixtures[id].on) bounds.fixture(fixtures[id].def);
    }
    for (id in movers) {
      var m = movers[id];
      if (m.at && m.def.c !== 'wolf') out.movers.push({def: m.def, x: m.at.x, z: m.at.z, h: m.at.h});
    }
    var w = wolf();
    if (w) {
      bounds.add(w.x, w.z, 2);
      out.wolf = {x: w.x, z: w.z, h: w.h, trail: trail.map(function(p) { return p.length > 1 ? [p[1], p[2]] : null; })};
      out.follow = {x: w.x, z: w.z, scale: MIN_SCALE};
    }
    out.box = bounds.box();
    return out;
  }
  // What is on the map now: [kind, name, x, z, heading or radius], fixtures first.
  function things() {
    var out = [], id;
    for (id in fixtures) if (fixtures[id].on) { var d = fixtures[id].def; out.push([d.c, d.n, d.x, d.z, d.r || 0]); }
    for (id in movers) if (movers[id].at) { var m = movers[id]; out.push([m.def.c, m.def.n, m.at.x, m.at.z, m.at.h]); }
    return out;
  }
  return {line: line, draw: function() { renderer.draw(scene()); }, reset: reset, wolf: wolf, things: things,
          toPage: renderer.toPage, colors: renderer.colors};
}
)js";

}  // namespace

// The view points at a string literal, so it stays valid for the whole run. As an example of what
// the script reads, {"k":"f","t":12,"e":[[3,1.5,2,90]],"x":[5]} puts mover 3 at x 1.5, z 2 with
// heading 90 and takes mover 5 off the map. If mover 5 is the wolf, its trail gets a gap there.
std::string_view PlayMapScript() {
  return kScript;
}

}  // namespace serve
