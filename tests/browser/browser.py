"""Headless Chromium for the page tests: one browser per page, with what the page logged and asked for.

Used by check_page.py (the report pages) and by any other test of a page Howl writes. The browser
runs with a fresh profile and nothing that talks to the network on its own, so every request seen is
one the page made.
"""

import json
import os
import pathlib
import shutil
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def _find(*names):
    for name in names:
        path = shutil.which(name)
        if path:
            return path
    raise SystemExit(f"browser: none of {', '.join(names)} is installed (scripts/bootstrap installs them)")


class Page:
    """A page opened in headless Chromium. Use as a context manager; `problems()` after it loaded."""

    def __init__(self, path, width=1200, height=900):
        self.path = pathlib.Path(path).resolve()
        if not self.path.is_file():
            raise SystemExit(f"browser: no page at {path}")
        self.url = self.path.as_uri()
        self.profile = tempfile.mkdtemp(prefix="howl-browser-")
        options = webdriver.ChromeOptions()
        options.binary_location = _find("chromium", "chromium-browser")
        for flag in ("--headless=new", "--disable-gpu", "--disable-background-networking",
                     "--disable-component-update", "--no-first-run", "--disable-sync",
                     "--disable-default-apps", "--disable-extensions", "--hide-scrollbars",
                     "--disable-dev-shm-usage",
                     f"--window-size={width},{height}", f"--user-data-dir={self.profile}"):
            options.add_argument(flag)
        if os.geteuid() == 0:
            # Chromium refuses to start its sandbox as root; only then do without it.
            options.add_argument("--no-sandbox")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        service = Service(executable_path=_find("chromedriver"))
        self.driver = webdriver.Chrome(service=service, options=options)
        self.driver.set_page_load_timeout(60)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)

    def load(self, ready_script=None, timeout=30, fragment=""):
        """Opens the page (at `#fragment`, if given) and waits until `ready_script` (a JS expression)
        is true, if given."""
        self.driver.get(self.url + (f"#{fragment}" if fragment else ""))
        if ready_script:
            from selenium.webdriver.support.ui import WebDriverWait
            WebDriverWait(self.driver, timeout).until(lambda d: d.execute_script(f"return !!({ready_script});"))

    def emulate(self, width, height, mobile=False):
        """Sets the viewport to WIDTHxHEIGHT CSS pixels; `mobile` as a phone would (the viewport meta
        obeyed, touch, a device pixel ratio of 2). Call `load` after it."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height, "deviceScaleFactor": 2 if mobile else 1,
                                     "mobile": mobile, "screenWidth": width, "screenHeight": height})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": mobile})
        self.viewport = (width, height, mobile)

    def run(self, script):
        return self.driver.execute_script(script)

    def problems(self):
        """Console errors, and every request other than the page itself (failed or not): a page
        that is meant to be whole asks for nothing."""
        found = []
        for entry in self.driver.get_log("browser"):
            if entry.get("level") == "SEVERE":
                found.append(f"console: {entry.get('message')}")
        ours = set()  # the requests of this page's document; the browser's own pages are not counted
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            method, params = message.get("method"), message.get("params", {})
            if method == "Network.requestWillBeSent" and params.get("documentURL", "").split("#")[0] == self.url:
                ours.add(params.get("requestId"))
                url = params.get("request", {}).get("url", "")
                if url.split("#")[0] != self.url and not url.startswith("data:"):
                    found.append(f"request: {url}")
            elif method == "Network.loadingFailed" and params.get("requestId") in ours:
                found.append("failed request: " + (params.get("blockedReason") or params.get("errorText") or "?"))
        return found

    def screenshot(self, out, full_page=True):
        """Saves a PNG of the page: the whole height when `full_page`, else the window."""
        out = pathlib.Path(out)
        out.parent.mkdir(parents=True, exist_ok=True)
        if full_page:
            height = self.run("return Math.ceil(document.documentElement.scrollHeight);")
            width = self.run("return Math.ceil(document.documentElement.clientWidth);")
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                        {"width": width, "height": height, "deviceScaleFactor": 1,
                                         "mobile": False})
        self.driver.save_screenshot(str(out))
        if full_page:
            self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
            if getattr(self, "viewport", None):
                self.emulate(*self.viewport)
        return out
