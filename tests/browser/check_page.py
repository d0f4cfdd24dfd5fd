#!/usr/bin/python3
"""Opens a Howl page in headless Chromium, on a laptop and on a phone, and checks it as a reader would see it.

    tests/browser/check_page.py PAGE.html --kind fleet|ab|play|viewer [--charts N] [--shots PREFIX]
                                [--max-ready-ms MS]

At 1440x900 and at 390x844 with mobile emulation it fails (exit 1, one line per problem) on any console
error, on any request the page makes (a page is whole as written: nothing may be fetched, so nothing
may fail), on a chart that did not draw (no chart object, fewer series than the page says it carries,
a series with no points, a blank canvas), on a page that scrolls sideways, whose first screen lacks
what the kind of page must show there (the fleet's headline tiles, the A/B verdict cards, the play
run's outcome, the viewer's map), whose charts hold two labelled series of the same colour and dash
or a band not named one, whose share axes or bands leave 0-100%, whose timeline rows (the viewer's)
are unnamed, or with text under 12 px on the phone; with --charts, on a different number of charts;
with --max-ready-ms, on a page that takes longer to be drawn. Saves the first screen at both sizes as
PREFIX-desktop.png and PREFIX-phone.png (PREFIX defaults to build/browser/<page>).
"""

import argparse
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import browser  # noqa: E402
import layout  # noqa: E402

READY = {"viewer": "document.body && document.body.dataset.view === 'ready'"}

# Every chart on the page: what the library drew, read back from the library itself and the canvas.
CHART_STATE = r"""
return Array.from(document.querySelectorAll('canvas[data-datasets]')).map(function (canvas) {
  var chart = Chart.getChart(canvas);
  var state = {id: canvas.id, title: canvas.getAttribute('aria-label'),
               expected: Number(canvas.dataset.datasets), drawn: null, empty: [], painted: 0};
  if (!chart) return state;
  state.drawn = chart.data.datasets.length;
  chart.data.datasets.forEach(function (d, i) {
    var meta = chart.getDatasetMeta(i);
    var points = d.data.filter(function (v) { return v !== null && v !== undefined; }).length;
    if (!meta || meta.data.length === 0 || points === 0) state.empty.push(d.label || ('#' + i));
  });
  var pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  for (var p = 3; p < pixels.length; p += 4) if (pixels[p] !== 0) state.painted++;
  return state;
});
"""


def check(page, expected_charts, allow_empty):
    problems = page.problems()
    charts = page.run(CHART_STATE)
    if expected_charts is not None and len(charts) != expected_charts:
        problems.append(f"charts: {len(charts)} on the page, {expected_charts} expected")
    for c in charts:
        name = f"{c['id']} ({c['title']})"
        if c["drawn"] is None:
            problems.append(f"{name}: no chart drawn")
            continue
        if c["drawn"] != c["expected"]:
            problems.append(f"{name}: {c['drawn']} series drawn, {c['expected']} expected")
        if c["empty"] and not allow_empty:
            problems.append(f"{name}: series without points: {', '.join(c['empty'])}")
        if c["painted"] < 500:
            problems.append(f"{name}: canvas blank ({c['painted']} painted pixels)")
    return charts, problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("page")
    parser.add_argument("--kind", required=True, choices=sorted(layout.FIRST))
    parser.add_argument("--charts", type=int, help="the number of charts the page must have")
    parser.add_argument("--shots", help="screenshots' prefix (default: build/browser/<page>)")
    parser.add_argument("--fragment", default="", help="open the page at #FRAGMENT (the viewer's t=SECONDS)")
    parser.add_argument("--max-ready-ms", type=float, help="the longest the page may take to be drawn")
    parser.add_argument("--allow-empty-series", action="store_true",
                        help="accept series with no points (figures not available in a short run)")
    args = parser.parse_args()
    root = pathlib.Path(__file__).resolve().parents[2]
    prefix = args.shots or str(root / "build" / "browser" / pathlib.Path(args.page).stem)
    ready = READY.get(args.kind, "document.body && document.body.dataset.charts === 'ready'")
    problems, charts = [], []
    for name, size in (("desktop", layout.DESKTOP), ("phone", layout.PHONE)):
        with browser.Page(args.page, size[0], size[1]) as page:
            page.emulate(*size)
            page.load(ready, fragment=args.fragment)
            if args.kind == "viewer":
                problems += [f"{name}: {p}" for p in page.problems()]
            else:
                charts, found = check(page, args.charts, args.allow_empty_series)
                problems += [f"{name}: {p}" for p in found]
            problems += layout.check(page, args.kind, size)
            if args.max_ready_ms and name == "desktop":
                took = float(page.run("return Number(document.body.dataset.readyMs || 'NaN');"))
                print(f"check_page: {args.page}: drawn {took:.0f} ms after it was opened")
                if not took <= args.max_ready_ms:
                    problems.append(f"drawn after {took:.0f} ms, more than {args.max_ready_ms:.0f} ms")
            page.screenshot(f"{prefix}-{name}.png", full_page=False)
    for p in problems:
        print(f"check_page: {args.page}: {p}")
    if problems:
        return 1
    drawn = "drawn" if args.kind == "viewer" else f"{len(charts)} charts drawn"
    print(f"check_page: {args.page}: {drawn} at 1440x900 and 390x844, no console error, no request, "
          f"no sideways scroll; screenshots {prefix}-desktop.png, {prefix}-phone.png")
    return 0


if __name__ == "__main__":
    sys.exit(main())
