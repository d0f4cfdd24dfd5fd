#!/usr/bin/env python3
"""howl play --serve in headless Chromium, played by hand through the page.

Starts `howl play --serve` on a free port (with --speed, so nothing waits long in real time), opens
the printed address and plays as a person does: a rewarded video watched to its end pays its coins
and one closed early pays none (on the page, then in `howl prefs get TotalCoins` after Ctrl-C), a
panel's button works by click and by Enter, the arrow keys move the wolf (its place read from the
stream, and the screenshot's pixel where the page maps it the wolf's colour), a second page only watches, chapter 1 is played to its win (with --win), and the next run
of the install shows the medium rectangle of the pause panel at the bottom right. With --touch the page is opened at 390x844 with touch
events, the virtual stick moves the wolf and it is drawn where it is. Screenshots go where --shots says.
"""

import argparse
import math
import pathlib
import signal
import subprocess
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import browser  # noqa: E402
from check_trace_view import hex_colour, near, pixel, png_pixels  # noqa: E402
from selenium.common.exceptions import StaleElementReferenceException  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402


RUNNING = []  # the games started, ended on a failure so none outlives the check


def fail(message):
    print(f"check_serve: FAILED: {message}")
    for process in RUNNING:
        if process.poll() is None:
            process.kill()
    sys.exit(1)


def say(message):
    print(f"check_serve: {message}", flush=True)


class Game:
    """One `howl play --serve` process on a free port of the loopback."""

    def __init__(self, howl, data, speed, log, fresh=True):
        self.howl, self.data, self.log = howl, data, pathlib.Path(log)
        self.out = open(self.log, "w")
        self.process = subprocess.Popen(
            [howl, "play", *(["--fresh"] if fresh else []), "--data-dir", data, "--serve", "127.0.0.1:0",
             "--speed", str(speed)],
            stdout=self.out, stderr=subprocess.STDOUT)
        RUNNING.append(self.process)
        self.url = None
        deadline = time.time() + 30
        while time.time() < deadline and self.process.poll() is None:
            text = self.log.read_text()
            if "play it at " in text:
                self.url = text.split("play it at ")[1].split()[0]
                return
            time.sleep(0.05)
        fail(f"howl play --serve printed no address: {self.log.read_text()}")

    def stop(self):
        """Ctrl-C; the exit code and everything it printed."""
        self.process.send_signal(signal.SIGINT)
        try:
            code = self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            fail("howl play --serve did not end on Ctrl-C")
        self.out.close()
        return code, self.log.read_text()

    def prefs(self, key):
        done = subprocess.run([self.howl, "prefs", "get", key, "--data-dir", self.data],
                              capture_output=True, text=True, check=False)
        return done.stdout.strip()


class ServedPage(browser.Page):
    """The served page in the harness's browser (the harness opens files; this page has an address)."""

    def __init__(self, url, touch=False, **size):
        super().__init__(__file__, **size)
        self.url = url
        if touch:
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                        {"width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True})
            self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def problems(self):
        """Console errors, and requests to anywhere but the page's own origin."""
        import json
        origin = self.url.split("/?")[0] + "/"
        found = [f"console: {e.get('message')}" for e in self.driver.get_log("browser") if e.get("level") == "SEVERE"]
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            params = message.get("params", {})
            if message.get("method") == "Network.requestWillBeSent" and params.get("documentURL", "").startswith(origin):
                url = params.get("request", {}).get("url", "")
                if not url.startswith(origin) and not url.startswith("data:"):
                    found.append(f"request: {url}")
        return found

    def until(self, what, script, timeout=30):
        deadline = time.time() + timeout
        while time.time() < deadline:
            value = self.run(f"return {script};")
            if value:
                return value
            time.sleep(0.05)
        self.driver.save_screenshot(str(pathlib.Path(self.log_dir) / "failed.png"))
        fail(f"timed out waiting for {what}")

    def panels(self):
        return self.run("return window.howlServe.panels();")

    def panel(self, name):
        return next((p for p in self.panels() if p["n"] == name), None)

    def wolf(self):
        return self.run("return window.howlServe.wolf();")

    def coins(self):
        return self.run("return window.howlServe.coins();")

    def ad(self):
        return self.run("return window.howlServe.ad();")

    def click(self, button_id):
        # The panels are drawn anew as the stream brings their state: a button found may be replaced
        # before the click reaches it, so the click is tried again on the fresh one, for a few seconds.
        deadline = time.time() + 5
        while True:
            try:
                self.driver.find_element("css selector", f'button[data-id="{button_id}"]').click()
                return
            except StaleElementReferenceException:
                if time.time() > deadline:
                    raise
                time.sleep(0.05)

    def keys(self, *keys, hold=0.0):
        chain = ActionChains(self.driver)
        for k in keys:
            chain.key_down(k)
        chain.perform()
        time.sleep(hold)
        chain = ActionChains(self.driver)
        for k in keys:
            chain.key_up(k)
        chain.perform()

    def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})


def wait_for_ad(page, timeout=20):
    return page.until("a full-screen ad over the game", "window.howlServe.ad().up === 1 && window.howlServe.ad()",
                      timeout)


def rewarded_pays(page):
    """A rewarded video watched to its end pays; one closed early pays nothing."""
    page.until("the chapter selection", "window.howlServe.panels().some(p => p.n === 'LevelSelection')")
    before = page.until("the coins on the page", "typeof window.howlServe.coins() === 'number' && ({c: window.howlServe.coins()})")["c"]
    page.click("LevelSelection/FreeCoins")
    ad = wait_for_ad(page)
    if ad["f"] != "rewarded" or not ad["rw"]:
        fail(f"FreeCoins brought up {ad}, not a rewarded video")
    say(f"rewarded video from {ad['net']} up, {ad['left']} s to go; watching it to the end")
    page.until("the ad's end", "window.howlServe.ad().up === 0", timeout=ad["len"] + 20)
    paid = page.until("the reward on the page", f"window.howlServe.coins() > {before} && window.howlServe.coins()")
    say(f"watched to the end: coins {before} -> {paid}")
    page.click("LevelSelection/FreeCoins")
    ad = wait_for_ad(page)
    if not page.run("return getComputedStyle(document.getElementById('adClose')).display !== 'none';"):
        fail("a rewarded video shows no close button")
    page.driver.find_element("id", "adClose").click()
    page.until("the closed ad to go", "window.howlServe.ad().up === 0", timeout=10)
    time.sleep(1.5)  # the reward, if any, would reach the game on the frames after the close
    if page.coins() != paid:
        fail(f"a rewarded video closed early paid: coins {paid} -> {page.coins()}")
    say(f"closed early: coins stay {paid}")
    return paid


def start_chapter(page):
    """Play by click, then the walk hint's Ok by Enter."""
    page.click("LevelSelection/Play")
    page.until("the walk hint", "window.howlServe.panels().some(p => p.n === 'WalkHint')")
    page.run("document.activeElement && document.activeElement.blur();")  # no button has the focus
    page.keys(Keys.ENTER)
    page.until("Enter to close the walk hint", "!window.howlServe.panels().some(p => p.n === 'WalkHint')", 10)
    say("Play by click and the walk hint's Ok by Enter")


def keys_move_wolf(page):
    start = page.until("the wolf on the map", "window.howlServe.wolf()")
    page.keys(Keys.ARROW_UP, hold=0.6)
    time.sleep(0.3)
    moved = page.wolf()
    if moved["z"] < start["z"] + 0.5:
        fail(f"the up arrow did not move the wolf north: {start} -> {moved}")
    say(f"the up arrow moved the wolf from z {start['z']} to z {moved['z']}")


def wolf_drawn_where_it_is(page, shot):
    """The screenshot's pixel at the place the page maps the streamed wolf to is the wolf's colour."""
    wolf = page.until("the wolf on the map", "window.howlServe.wolf()")
    spot = page.run(f"return window.howlServe.toPage({wolf['x']}, {wolf['z']});")
    ratio = page.run("return window.devicePixelRatio || 1;")
    time.sleep(0.1)  # a frame drawn since
    page.driver.save_screenshot(str(shot))
    seen, colour = pixel(png_pixels(shot), spot["x"] * ratio, spot["y"] * ratio), page.run("return window.howlServe.wolfColor;")
    if not near(seen, hex_colour(colour)):
        fail(f"the wolf at ({wolf['x']}, {wolf['z']}) should be drawn at ({spot['x']:.0f}, {spot['y']:.0f}); "
             f"the screenshot there is {seen}, not {colour}")
    say(f"the wolf is drawn where the stream puts it, at ({spot['x']:.0f}, {spot['y']:.0f}) on the page")


def second_page_watches(url, page):
    """A second page while one plays: it draws the same wolf, says it watches, and its keys move nothing."""
    with ServedPage(url, width=900, height=700) as other:
        other.log_dir = page.log_dir
        other.load("document.body.dataset.serve === 'live'")
        if other.run("return window.howlServe.plays();"):
            fail("a second page plays while the first does")
        seen = other.until("the wolf on the second page", "window.howlServe.wolf()")
        if abs(seen["z"] - page.wolf()["z"]) > 0.5:
            fail(f"the second page draws the wolf at {seen}, the first at {page.wolf()}")
        if "watches" not in other.run("return document.getElementById('status').textContent;"):
            fail("the second page does not say that it watches")
        other.keys(Keys.ARROW_DOWN, hold=0.5)
        time.sleep(0.3)
        if page.wolf()["z"] < seen["z"] - 0.5:
            fail("the watching page's keys moved the wolf")
    say("a second page watches: the same wolf, and its keys move nothing")


DIRECTIONS = [(Keys.ARROW_RIGHT,), (Keys.ARROW_RIGHT, Keys.ARROW_UP), (Keys.ARROW_UP,), (Keys.ARROW_UP, Keys.ARROW_LEFT),
              (Keys.ARROW_LEFT,), (Keys.ARROW_LEFT, Keys.ARROW_DOWN), (Keys.ARROW_DOWN,), (Keys.ARROW_DOWN, Keys.ARROW_RIGHT)]


def steer(page, dx, dz, hold):
    angle = math.atan2(dz, dx)
    page.keys(*DIRECTIONS[round(angle / (math.pi / 4)) % 8], hold=hold)


def target(things, wolf):
    """Where a player looking at the map goes next: along the guidance arrow, else to the nearest goal,
    prey, meat or checkpoint."""
    for kind, _, x, z, h in things:
        if kind == "marker":
            r = math.radians(h)
            return wolf["x"] + math.sin(r) * 3, wolf["z"] + math.cos(r) * 3, kind
    best = None
    for wanted in (("goal",), ("meat", "prey"), ("check", "den")):
        for kind, _, x, z, _ in things:
            if kind in wanted:
                d = math.hypot(x - wolf["x"], z - wolf["z"])
                if best is None or d < best[0]:
                    best = (d, x, z, kind)
        if best:
            return best[1], best[2], best[3]
    return None


def play_chapter_to_win(page, shots, timeout=240):
    """Plays on by hand until the chapter's win panel: panels by Enter, ads watched, the wolf steered."""
    deadline = time.time() + timeout
    steps = 0
    while time.time() < deadline:
        if page.panel("WinPanel"):
            say(f"chapter 1 won by hand after {steps} steering moves")
            page.driver.save_screenshot(str(shots / "serve-chapter-won.png"))
            return
        if page.ad().get("up"):
            time.sleep(0.3)
            continue
        shown = [p for p in page.panels() if not any(b["role"] == "pause" for b in p["b"])]
        if shown:
            page.keys(Keys.ENTER)
            time.sleep(0.3)
            continue
        wolf, things = page.wolf(), page.run("return window.howlServe.things();")
        goal = wolf and target(things, wolf)
        if not goal:
            time.sleep(0.2)
            continue
        if steps == 3:
            page.driver.save_screenshot(str(shots / "serve-chapter.png"))
        prey_near = any(k == "prey" and math.hypot(x - wolf["x"], z - wolf["z"]) < 2 for k, _, x, z, _ in things)
        if prey_near:
            page.keys(Keys.SPACE, hold=0.2)
        steer(page, goal[0] - wolf["x"], goal[1] - wolf["z"], 0.25)
        steps += 1
    fail("chapter 1 was not won in time")


def interstitial_over_game(page, shots):
    """Next on the win panel; an interstitial may come: its screenshot, then it is watched."""
    page.keys(Keys.ENTER)
    deadline = time.time() + 20
    while time.time() < deadline:
        ad = page.ad()
        if ad.get("up"):
            page.driver.save_screenshot(str(shots / "serve-interstitial.png"))
            say(f"{ad['f']} from {ad['net']} over the game; close {'offered' if ad['close'] else 'not yet offered'}")
            page.until("the ad's end", "window.howlServe.ad().up === 0", timeout=ad["len"] + 20)
            return True
        if page.panels() and not page.panel("WinPanel"):
            page.keys(Keys.ENTER)
        time.sleep(0.2)
    say("no interstitial came after the win")
    return False


def desktop(args):
    game = Game(args.howl, args.data, args.speed, args.shots / "serve-desktop.log")
    with ServedPage(game.url, width=1200, height=900) as page:
        page.log_dir = args.shots
        page.load("document.body.dataset.serve === 'live'")
        if not page.run("return window.howlServe.plays();"):
            fail("the first page does not play")
        coins = rewarded_pays(page)
        start_chapter(page)
        keys_move_wolf(page)
        wolf_drawn_where_it_is(page, args.shots / "serve-wolf.png")
        second_page_watches(game.url, page)
        if args.win:
            play_chapter_to_win(page, args.shots)
            interstitial_over_game(page, args.shots)
        coins = page.coins()
        problems = page.problems()
        if problems:
            fail("; ".join(problems))
    code, output = game.stop()
    if code != 0 or "howl play: summary" not in output:
        fail(f"Ctrl-C ended with exit {code}:\n{output}")
    saved = game.prefs("TotalCoins")
    if saved != str(coins):
        fail(f"the page showed {coins} coins, howl prefs get TotalCoins says {saved!r}")
    say(f"Ctrl-C: exit 0 with the summary; TotalCoins {saved} as the page showed")
    mrec_on_pause(args)


def mrec_on_pause(args):
    """The next run of the same install (session 2): pausing a chapter shows the medium rectangle, drawn
    at the bottom right at its size."""
    game = Game(args.howl, args.data, args.speed, args.shots / "serve-session2.log", fresh=False)
    with ServedPage(game.url, width=1200, height=900) as page:
        page.log_dir = args.shots
        page.load("document.body.dataset.serve === 'live'")
        page.until("the chapter selection", "window.howlServe.panels().some(p => p.n === 'LevelSelection' && "
                   "p.b.some(b => b.n === 'Play' && b.on))")
        page.click("LevelSelection/Play")
        page.until("the chapter's controls", "window.howlServe.panels().some(p => p.b.some(b => b.role === 'pause'))")
        deadline = time.time() + 30
        while time.time() < deadline and not page.panel("PausePanel"):
            if not page.ad().get("up"):
                shown = [p for p in page.panels() if not any(b["role"] == "pause" for b in p["b"])]
                page.keys(Keys.ENTER if shown else Keys.ESCAPE)
            time.sleep(0.4)
        if not page.panel("PausePanel"):
            fail("Escape did not pause the chapter")
        box = page.until("the medium rectangle on the pause panel",
                         "(function(){var e = document.querySelector('.banner[data-format=mrec]');"
                         "if (!e) return null; var r = e.getBoundingClientRect();"
                         "return {w: r.width, h: r.height, right: innerWidth - r.right, bottom: innerHeight - r.bottom};})()")
        if (box["w"], box["h"]) != (300, 250) or box["right"] > 1 or box["bottom"] > 1:
            fail(f"the medium rectangle is drawn at {box}, not 300x250 at the bottom right")
        page.driver.save_screenshot(str(args.shots / "serve-pause-mrec.png"))
        say("session 2: Escape paused the chapter and its medium rectangle is drawn 300x250 at the bottom right")
    code, _ = game.stop()
    if code != 0:
        fail(f"Ctrl-C ended with exit {code}")


def touch(args):
    game = Game(args.howl, args.data, args.speed, args.shots / "serve-touch.log")
    with ServedPage(game.url, touch=True) as page:
        page.log_dir = args.shots
        page.load("document.body.dataset.serve === 'live'")
        if not page.run("return document.body.classList.contains('touch');"):
            fail("a touch screen gets no virtual stick")
        page.until("the chapter selection", "window.howlServe.panels().some(p => p.n === 'LevelSelection')")
        page.click("LevelSelection/Play")
        page.until("the walk hint", "window.howlServe.panels().some(p => p.n === 'WalkHint')")
        page.click("WalkHint/Ok")
        page.until("the walk hint to go", "!window.howlServe.panels().some(p => p.n === 'WalkHint')", 10)
        start = page.until("the wolf on the map", "window.howlServe.wolf()")
        box = page.run("var r = document.getElementById('stick').getBoundingClientRect();"
                       "return {x: r.left + r.width / 2, y: r.top + r.height / 2, r: r.width / 2};")
        page.touch("touchStart", box["x"], box["y"])
        page.touch("touchMove", box["x"], box["y"] - box["r"])
        time.sleep(0.8)
        page.driver.save_screenshot(str(args.shots / "serve-phone.png"))
        page.touch("touchEnd", 0, 0)
        time.sleep(0.3)
        moved = page.wolf()
        if moved["z"] < start["z"] + 0.5:
            fail(f"the virtual stick pushed up did not move the wolf north: {start} -> {moved}")
        say(f"at 390x844 the virtual stick moved the wolf from z {start['z']} to z {moved['z']}")
        wolf_drawn_where_it_is(page, args.shots / "serve-phone-wolf.png")
    code, _ = game.stop()
    if code != 0:
        fail(f"Ctrl-C ended with exit {code}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("howl")
    parser.add_argument("data", help="a data folder to play in (emptied: --fresh)")
    parser.add_argument("--shots", type=pathlib.Path, required=True)
    parser.add_argument("--speed", type=float, default=6)
    parser.add_argument("--touch", action="store_true")
    parser.add_argument("--win", action="store_true", help="also play chapter 1 to its win")
    args = parser.parse_args()
    args.shots.mkdir(parents=True, exist_ok=True)
    try:
        (touch if args.touch else desktop)(args)
    finally:
        for process in RUNNING:
            if process.poll() is None:
                process.kill()


if __name__ == "__main__":
    main()
