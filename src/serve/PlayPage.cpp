/*
 * Builds the play page as one HTML string with its style, markup and scripts inside. The page then
 * lives on two requests: it listens to /events, where each message is a JSON line picked apart by
 * its "k", and it posts what the person does to /input. Panel, ad, banner and SDK lines fill HTML
 * elements, and the remaining kinds go to the live map. The style, markup and script are tied
 * together by element ids and class names, so a rename must be made in all three.
 */
#include "serve/PlayPage.h"

#include "scenes/trace/MapRendererScript.h"
#include "serve/PlayMapScript.h"

namespace serve {

namespace {

// Status, toast, ad and touch controls start hidden, and the script shows them by setting a
// display value or the body's touch class. The ad has the z-index that puts it over the rest. The
// knob rests at 45px because the stick is 140px wide and the knob 50px: (140 - 50) / 2 = 45, a
// number the script repeats when it moves the knob. On touch screens the hud panels sit at bottom
// 180px to clear the stick, which reaches 24 + 140 + 4 of border = 168px. The touch-action:none
// rules keep the browser from scrolling or zooming under a finger.
constexpr const char* kStyle = R"(
html,body{margin:0;height:100%;overflow:hidden;font:14px/1.35 system-ui,sans-serif;color:#1f2937;background:#e9efe4}
#map{position:fixed;inset:0;display:block;touch-action:none}
#hud{position:fixed;top:8px;left:8px;background:rgba(255,255,255,.85);border-radius:6px;padding:4px 8px;font-size:13px}
#hud b{font-variant-numeric:tabular-nums}
#corner{position:fixed;top:8px;right:8px;width:260px;background:rgba(255,255,255,.9);border-radius:6px;padding:4px 8px;font-size:11px}
#corner h3{font-size:12px;margin:2px 0}#corner table{border-collapse:collapse;width:100%}
#corner td{padding:0 3px;vertical-align:top;border-bottom:1px solid #eee}#corner td:first-child{color:#6b7280;white-space:nowrap}
#panels{position:fixed;left:50%;top:50%;transform:translate(-50%,-50%);display:flex;flex-wrap:wrap;gap:10px;justify-content:center;max-width:92vw;max-height:70vh;overflow:auto}
.panel{background:#fff;border-radius:10px;box-shadow:0 4px 18px rgba(0,0,0,.25);padding:10px 14px;min-width:180px}
.panel h2{font-size:15px;margin:0 0 6px}.panel p{margin:2px 0;font-size:12px;color:#374151}
.panel .lock{font-weight:600;color:#b45309}
.panel button{display:block;width:100%;margin:5px 0;padding:8px 10px;font-size:14px;border-radius:7px;border:1px solid #1d4ed8;background:#eff6ff;color:#1e3a8a;cursor:pointer}
.panel button[disabled]{border-color:#d1d5db;background:#f3f4f6;color:#9ca3af;cursor:default}
.panel button .k{float:right;font-size:11px;color:#6b7280}
#hudPanels{position:fixed;left:8px;top:44px}
.panel.hud{min-width:0;padding:2px 8px;background:rgba(255,255,255,.85)}
.panel.hud button{display:inline-block;width:auto;margin:3px 4px 3px 0;padding:4px 8px;font-size:12px}
body.touch #hudPanels{top:auto;bottom:180px}
#toast{position:fixed;left:50%;bottom:90px;transform:translateX(-50%);background:#111827;color:#fff;border-radius:16px;padding:6px 14px;display:none}
#status{position:fixed;left:50%;top:8px;transform:translateX(-50%);background:#fef3c7;border-radius:6px;padding:3px 10px;font-size:12px;display:none}
.banner{position:fixed;background:#fde68a;border:1px solid #b45309;color:#78350f;font-size:11px;display:flex;align-items:center;justify-content:center;max-width:100vw;box-sizing:border-box}
#ad{position:fixed;inset:0;background:rgba(15,23,42,.94);color:#f8fafc;display:none;flex-direction:column;align-items:center;justify-content:center;z-index:10}
#ad h1{margin:0;font-size:24px}#ad .net{color:#94a3b8;margin:4px 0 18px}
#adBody{width:min(80vw,480px);height:min(40vh,300px);border:2px dashed #64748b;border-radius:12px;display:flex;align-items:center;justify-content:center;cursor:pointer;text-align:center;padding:10px;box-sizing:border-box}
#adLeft{font-size:32px;margin:16px 0 4px;font-variant-numeric:tabular-nums}#adNote{color:#cbd5e1;font-size:13px}
#adClose{position:absolute;top:14px;right:14px;font-size:16px;padding:6px 14px;border-radius:16px;border:0;background:#f8fafc;color:#0f172a;cursor:pointer}
#touch{display:none}
#stick{position:fixed;left:24px;bottom:24px;width:140px;height:140px;border-radius:50%;background:rgba(30,64,175,.15);border:2px solid rgba(30,64,175,.4);touch-action:none}
#knob{position:absolute;left:45px;top:45px;width:50px;height:50px;border-radius:50%;background:rgba(30,64,175,.55)}
#attack{position:fixed;right:28px;bottom:40px;width:96px;height:96px;border-radius:50%;background:rgba(220,38,38,.35);border:2px solid rgba(185,28,28,.6);color:#7f1d1d;font-weight:600;touch-action:none}
body.touch #touch{display:block}body.touch #corner{top:44px;width:170px;font-size:9px;max-height:26vh;overflow:auto}
)";

// The texts here are what shows before the stream speaks: "connecting..." until the hello line,
// dashes until the first ui line, "none yet" until the first ad decision. The panels, hudPanels
// and banners boxes are emptied and filled again by the script, so markup placed inside them would
// vanish. The script attaches listeners to adBody, adClose, stick and attack while it loads;
// without one of these ids it would throw there and never reach the drawing loop. The Close button
// lies outside adBody, whose click counts as a visit to the advertiser.
constexpr const char* kBody = R"(<canvas id="map"></canvas>
<div id="hud"><span id="who">connecting...</span> · coins <b id="coins">-</b> · <span id="where">-</span></div>
<div id="corner"><h3>SDK's latest decision</h3><table id="decision"><tr><td>none yet</td></tr></table>
<h3>SDK</h3><table id="sdk"></table></div>
<div id="banners"></div>
<div id="panels"></div>
<div id="hudPanels"></div>
<div id="toast"></div>
<div id="status"></div>
<div id="touch"><div id="stick"><div id="knob"></div></div><button id="attack" type="button">Attack</button></div>
<div id="ad" role="dialog" aria-modal="true"><button id="adClose" type="button">Close</button>
<h1 id="adFormat"></h1><div class="net" id="adNet"></div>
<div id="adBody">The advertiser's ad. Click it to visit the advertiser's page.</div>
<div id="adLeft"></div><div id="adNote"></div></div>
)";

// The hello line hands out the seat and says whether this page plays. A watcher's send does
// nothing, and it reconnects after 3000 ms to try for the seat again. Keys are held by code, so
// auto-repeat adds nothing: W with D gives (1, 1), scaled to length 1 and rounded to (0.71, 0.71),
// while W with S gives (0, 0). An unchanged stick is not posted. Losing the window's focus clears
// the held keys, since their keyup may never arrive. The touch stick follows one finger by
// identifier, so a second finger on Attack does not move it, and flips y because page pixels grow
// downwards.
constexpr const char* kScript = R"js(
(function(){
'use strict';
var KEY = new URLSearchParams(location.search).get('k') || '';
var canvas = document.getElementById('map'), map = HowlLiveMap(canvas);
var seat = '', plays = false, ui = null, fs = {up: 0}, frames = 0, ended = false;
var $ = function(id) { return document.getElementById(id); };
var FORMATS = {interstitial: 'Interstitial', rewarded: 'Rewarded video', rewarded_interstitial: 'Rewarded interstitial',
  app_open: 'App-open ad'};
var PLACES = {'top': 'top:0;left:50%;transform:translateX(-50%)', 'bottom': 'bottom:0;left:50%;transform:translateX(-50%)',
  'top-left': 'top:0;left:0', 'top-right': 'top:0;right:0', 'bottom-left': 'bottom:0;left:0',
  'bottom-right': 'bottom:0;right:0', 'center': 'top:50%;left:50%;transform:translate(-50%,-50%)',
  'center-left': 'top:50%;left:0;transform:translateY(-50%)', 'center-right': 'top:50%;right:0;transform:translateY(-50%)'};

function resize() { canvas.width = window.innerWidth; canvas.height = window.innerHeight; }
window.addEventListener('resize', resize); resize();
if ('ontouchstart' in window || navigator.maxTouchPoints > 0) document.body.classList.add('touch');

function send(body) {
  if (!plays || ended) return;
  fetch('/input?k=' + encodeURIComponent(KEY) + '&seat=' + encodeURIComponent(seat),
        {method: 'POST', body: JSON.stringify(body), headers: {'Content-Type': 'application/json'}})
    .catch(function() {});
}
function words(name) { return name.replace(/([a-z])([A-Z])/g, '$1 $2').replace(/[_]+/g, ' ').replace(/\bBtn\b/, 'Button'); }
function el(tag, text, cls) { var e = document.createElement(tag); if (text !== undefined) e.textContent = text; if (cls) e.className = cls; return e; }
function clear(e) { while (e.firstChild) e.removeChild(e.firstChild); }
function rows(id, pairs) {
  var t = $(id); clear(t);
  pairs.forEach(function(p) { var tr = el('tr'); tr.appendChild(el('td', p[0])); tr.appendChild(el('td', p[1])); t.appendChild(tr); });
}
function status(text) { var s = $('status'); s.textContent = text; s.style.display = text ? 'block' : 'none'; }

function showPanels() {
  var box = $('panels'), hudBox = $('hudPanels'); clear(box); clear(hudBox);
  $('coins').textContent = ui && typeof ui.coins === 'number' ? String(ui.coins) : '-';
  if (!ui) return;
  $('where').textContent = ui.level ? 'chapter ' + ui.level : 'menu';
  ui.panels.forEach(function(p) {
    var div = el('div', undefined, 'panel');
    div.dataset.panel = p.n;
    var hud = p.b.some(function(b) { return b.role === 'pause'; });
    if (hud) div.classList.add('hud');
    else div.appendChild(el('h2', words(p.n)));
    p.texts.forEach(function(t) { div.appendChild(el('p', t)); });
    if (ui.chapter && p.b.some(function(b) { return /Next|Unlock|Left|Right/.test(b.n); }))
      div.appendChild(el('p', 'Chapter ' + ui.chapter.n + (ui.chapter.locked ? ': locked' : ': open'), 'lock'));
    p.b.forEach(function(b) {
      var button = el('button', words(b.n));
      button.type = 'button'; button.dataset.id = b.id; button.dataset.role = b.role;
      if (!b.on) button.disabled = true;
      if (b.key) button.appendChild(el('span', b.key, 'k'));
      button.addEventListener('click', function() { send({press: b.id}); });
      div.appendChild(button);
    });
    (hud ? hudBox : box).appendChild(div);
  });
  var toast = $('toast');
  toast.textContent = ui.toast || ''; toast.style.display = ui.toast ? 'block' : 'none';
}
function showAd() {
  var box = $('ad');
  box.style.display = fs.up ? 'flex' : 'none';
  if (!fs.up) return;
  $('adFormat').textContent = FORMATS[fs.f] || fs.f;
  $('adNet').textContent = 'from ' + fs.net + (fs.tap ? ' · you visited the advertiser' : '');
  $('adLeft').textContent = fs.left.toFixed(1) + ' s';
  $('adNote').textContent = fs.rw ? 'Watch to the end for the reward; closing early gives none.'
    : fs.close ? 'You may close it now.' : 'It can be closed in a moment.';
  $('adClose').style.display = fs.close ? 'block' : 'none';
}
function showBanners(list) {
  var box = $('banners'); clear(box);
  list.forEach(function(b) {
    var div = el('div', (b.f === 'mrec' ? 'Medium rectangle' : 'Banner') + ' · ' + b.net, 'banner');
    div.style.cssText = (PLACES[b.pos] || PLACES.bottom) + ';width:' + b.w + 'px;height:' + b.h + 'px';
    div.dataset.format = b.f;
    box.appendChild(div);
  });
}
function showDecision(a) {
  var d = [['format', a.f], ['outcome', a.o], ['placement', a.p || '-']];
  if (a.r) d.push(['rule', a.r], ['compared', a.why || '']);
  if (a.net) d.push(['network', a.net]);
  if (typeof a.v === 'number') d.push(['value', '$' + a.v.toFixed(6)], ['ended', a.end || '']);
  (a.tried || []).forEach(function(t) { d.push(['tried', t]); });
  rows('decision', d);
}
function handle(l) {
  switch (l.k) {
    case 'hello':
      seat = l.seat; plays = l.play === 1; map.reset();
      $('who').textContent = plays ? 'you play' : 'watching';
      status(plays ? '' : 'Another page is playing: this one watches.');
      if (!plays) setTimeout(function() { if (!ended) connect(); }, WATCHER_RETRY_MS);  // play once it is free
      document.body.dataset.serve = 'live';
      break;
    case 'over':
      ended = true; es.close(); status('The game has ended: howl play has stopped.'); break;
    case 'ui': ui = l; showPanels(); break;
    case 'fs': fs = l; showAd(); break;
    case 'bn': showBanners(l.on); break;
    case 'ad': showDecision(l); break;
    case 'sdk':
      rows('sdk', [['session', String(l.s)], ['running LTV', '$' + l.ltv.toFixed(5)],
                   ['open ads paused', l.pause ? 'yes' : 'no'], ['app covered', l.cov ? 'yes' : 'no']]);
      break;
    default:
      if (l.k === 'f') frames++;
      map.line(l);
  }
}
var es = null, WATCHER_RETRY_MS = 3000;
function connect() {
  if (es) es.close();
  es = new EventSource('/events?k=' + encodeURIComponent(KEY));
  es.onmessage = function(ev) { try { handle(JSON.parse(ev.data)); } catch (e) {} };
  es.onerror = function() { if (!ended) status('Connection lost; trying again...'); };
}
connect();

// ---- the keyboard
var STICK = {KeyW: [0, 1], ArrowUp: [0, 1], KeyS: [0, -1], ArrowDown: [0, -1], KeyA: [-1, 0], ArrowLeft: [-1, 0],
  KeyD: [1, 0], ArrowRight: [1, 0]};
var held = {}, stick = [0, 0];
function setStick(x, y) {
  var n = Math.sqrt(x * x + y * y);
  if (n > 1) { x /= n; y /= n; }
  x = Math.round(x * 100) / 100; y = Math.round(y * 100) / 100;
  if (x === stick[0] && y === stick[1]) return;
  stick = [x, y]; send({sx: x, sy: y});
}
function keysStick() {
  var x = 0, y = 0;
  for (var k in held) { x += STICK[k][0]; y += STICK[k][1]; }
  setStick(x, y);
}
document.addEventListener('keydown', function(e) {
  if (STICK[e.code]) { held[e.code] = 1; keysStick(); e.preventDefault(); return; }
  if (e.code === 'Space') { if (!e.repeat) send({a: 1}); e.preventDefault(); return; }
  if (e.key === 'Enter') {
    if (e.target && e.target.tagName === 'BUTTON') return;  // the button's own click
    if (!e.repeat && !fs.up) send({key: 'Enter'});
    e.preventDefault(); return;
  }
  if (e.key === 'Escape') { if (!e.repeat) send(fs.up ? {ad: 'close'} : {key: 'Escape'}); e.preventDefault(); }
});
document.addEventListener('keyup', function(e) {
  if (STICK[e.code]) { delete held[e.code]; keysStick(); }
  if (e.code === 'Space') send({a: 0});
});
window.addEventListener('blur', function() { held = {}; keysStick(); send({a: 0}); });

// ---- the ad's buttons
$('adBody').addEventListener('click', function() { send({ad: 'tap'}); });
$('adClose').addEventListener('click', function(e) { e.stopPropagation(); send({ad: 'close'}); });

// ---- touch: the stick and the attack button
var stickBox = $('stick'), knob = $('knob'), finger = null;
function moveKnob(t) {
  var r = stickBox.getBoundingClientRect(), R = r.width / 2;
  var dx = (t.clientX - r.left - R) / R, dy = (t.clientY - r.top - R) / R;
  var n = Math.sqrt(dx * dx + dy * dy);
  if (n > 1) { dx /= n; dy /= n; }
  knob.style.left = (45 + dx * 45) + 'px'; knob.style.top = (45 + dy * 45) + 'px';
  setStick(dx, -dy);
}
function findTouch(list) { for (var i = 0; i < list.length; ++i) if (list[i].identifier === finger) return list[i]; return null; }
stickBox.addEventListener('touchstart', function(e) { e.preventDefault(); var t = e.changedTouches[0]; finger = t.identifier; moveKnob(t); }, {passive: false});
stickBox.addEventListener('touchmove', function(e) { e.preventDefault(); var t = findTouch(e.changedTouches); if (t) moveKnob(t); }, {passive: false});
function lift(e) {
  if (!findTouch(e.changedTouches)) return;
  finger = null; knob.style.left = '45px'; knob.style.top = '45px'; setStick(0, 0);
}
stickBox.addEventListener('touchend', lift); stickBox.addEventListener('touchcancel', lift);
var attack = $('attack');
attack.addEventListener('touchstart', function(e) { e.preventDefault(); send({a: 1}); }, {passive: false});
attack.addEventListener('touchend', function(e) { e.preventDefault(); send({a: 0}); }, {passive: false});

// ---- drawing
function loop() { map.draw(); requestAnimationFrame(loop); }
requestAnimationFrame(loop);

window.howlServe = {
  plays: function() { return plays; },
  wolf: function() { return map.wolf(); },
  things: function() { return map.things(); },
  // Where the place (x, z) of the world is drawn now, in the page's pixels.
  toPage: function(x, z) { return map.toPage(x, z); },
  wolfColor: map.colors.wolf,
  coins: function() { return ui ? ui.coins : null; },
  panels: function() { return ui ? ui.panels : []; },
  ad: function() { return fs; },
  frames: function() { return frames; },
  ended: function() { return ended; }
};
})();
)js";

}  // namespace

// Joins the parts in the order the browser needs them and escapes nothing. The parts must
// therefore suit their place: a script text containing its own closing tag, even in a string or
// comment, would end the element early and spill the rest onto the page. No game state is written
// in here; the page asks for it once it runs.
std::string PlayPage::Html() {
  std::string html;
  // The charset has to be stated because the markup and the script hold middle dots outside ASCII,
  // which would show as garbage under another encoding.
  html += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n";
  // Fixes the layout to the device's width without pinch zoom, so the pixel sizes in the style
  // hold on a phone and two thumbs on the controls do not scale the page.
  html += "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1,user-scalable=no\">\n";
  // The empty data: icon keeps the browser from asking the server for a favicon.
  html += "<link rel=\"icon\" href=\"data:,\">\n<title>Howl</title>\n<style>";
  // The style goes in the head, ahead of the markup, so the ad and the touch controls are hidden
  // from the first paint.
  html += kStyle;
  html += "</style></head>\n<body>\n";
  // The markup precedes the scripts because the page script looks up the canvas and the stick as
  // soon as it runs, without waiting for a load event.
  html += kBody;
  html += "<script>";
  // The renderer defines window.HowlMap, which HowlLiveMap calls when it is created and again for
  // its bounds and trail length. Each script has its own element, so a syntax error in one does
  // not keep the browser from parsing the next.
  html += scenes::trace::MapRendererScript();
  html += "</script>\n<script>";
  // Defines HowlLiveMap as a global function. It has to stand outside the page script's closure,
  // which calls it by that name.
  html += PlayMapScript();
  html += "</script>\n<script>";
  // Comes last since its first statements already create the map, and with either script above
  // missing that call would throw before the page connects. It keeps its variables in a closure
  // and leaves window.howlServe as its one global: functions that read the state of the moment,
  // such as the wolf's place, the panels and the number of frame lines received. Code that drives
  // the page from outside can read these, so their names and results are an interface.
  html += kScript;
  html += "</script>\n</body></html>\n";
  return html;
}

}  // namespace serve
