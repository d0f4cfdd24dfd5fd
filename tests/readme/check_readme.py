#!/usr/bin/python3
"""Runs the README's examples that are marked runnable and compares what they print to the README.

A fenced code block is runnable when the line before it is `<!-- runnable -->`. In it, a line that
starts with `$ ` is a command (it goes on on the next line after a final `\\` or inside an open
quotation); the lines after it, up to the next command or the end of the block, are what it prints
(stdout and stderr together). In those lines a line `...` (indented or not) stands for any number of
lines, and `...` inside a line for any text, so output that depends on the build or the machine stays
out of the comparison. A line starting with `#` is a comment.

Each block runs in a fresh folder that is also its HOME (so the data folder is new), with `howl` on the
PATH and the repository's `resources` at hand; its commands run one after the other in that folder, and
each must exit 0.

  tests/readme/check_readme.py README [--howl PATH] [--only N]
"""
import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

MARKER = "<!-- runnable -->"


def incomplete(command):
    """Whether a command goes on on the next line: a final `\\`, or a quotation still open."""
    if command.endswith("\\"):
        return True
    try:
        shlex.split(command)
    except ValueError:
        return True
    return False


class Example:
    def __init__(self, line, lines):
        self.line = line  # where the block starts in the README, for messages
        self.steps = []  # (command, expected lines)
        for text in lines:
            if self.steps and not self.steps[-1][1] and incomplete(self.steps[-1][0]):
                self.steps[-1] = (self.steps[-1][0] + "\n" + text, [])
            elif text.startswith("$ "):
                self.steps.append((text[2:], []))
            elif text.startswith("#") or not self.steps:
                continue
            else:
                self.steps[-1][1].append(text)


def examples(readme):
    found, lines = [], readme.splitlines()
    i = 0
    while i < len(lines):
        if lines[i].strip() == MARKER:
            start = i + 1
            if start >= len(lines) or not lines[start].startswith("```"):
                raise SystemExit(f"README:{i + 1}: {MARKER} is not followed by a code block")
            end = start + 1
            while end < len(lines) and not lines[end].startswith("```"):
                end += 1
            found.append(Example(start + 1, lines[start + 1:end]))
            i = end
        i += 1
    return found


def line_matches(expected, actual):
    if "..." not in expected:
        return expected == actual
    pattern = ".*".join(re.escape(part) for part in expected.split("..."))
    return re.fullmatch(pattern, actual) is not None


def matches(expected, actual):
    """Whether the actual lines are the expected ones, a line `...` standing for any number of lines."""
    expected = [e.rstrip() for e in expected]
    actual = [a.rstrip() for a in actual]
    # can[i][j]: expected[i:] matches actual[j:]
    can = [[False] * (len(actual) + 1) for _ in range(len(expected) + 1)]
    can[len(expected)][len(actual)] = True
    for i in range(len(expected) - 1, -1, -1):
        for j in range(len(actual), -1, -1):
            if expected[i].strip() == "...":
                can[i][j] = can[i + 1][j] or (j < len(actual) and can[i][j + 1])
            else:
                can[i][j] = j < len(actual) and line_matches(expected[i], actual[j]) and can[i + 1][j + 1]
    return can[0][0]


def run(example, howl, repository):
    folder = tempfile.mkdtemp(prefix="howl-readme-")
    try:
        os.symlink(os.path.join(repository, "resources"), os.path.join(folder, "resources"))
        env = dict(os.environ, HOME=folder, PATH=os.path.dirname(howl) + os.pathsep + os.environ["PATH"])
        env.pop("XDG_DATA_HOME", None)
        for command, expected in example.steps:
            done = subprocess.run(["bash", "-c", command], cwd=folder, env=env, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, text=True, timeout=600)
            actual = done.stdout.splitlines()
            if done.returncode != 0:
                return f"$ {command}\nexited {done.returncode}:\n{done.stdout}"
            if not matches(expected, actual):
                return f"$ {command}\nprinted:\n{done.stdout}\nthe README shows:\n" + "\n".join(expected)
        return None
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("readme")
    parser.add_argument("--howl", default="build/release/src/howl")
    parser.add_argument("--only", type=int, help="run only the example whose block starts on this line")
    args = parser.parse_args()
    repository = os.path.dirname(os.path.abspath(args.readme))
    howl = os.path.abspath(args.howl)
    if not os.access(howl, os.X_OK):
        raise SystemExit(f"check_readme: no howl at {howl} (build the release preset, or give --howl)")
    with open(args.readme, encoding="utf-8") as f:
        found = examples(f.read())
    if args.only:
        found = [e for e in found if e.line == args.only]
    failed = 0
    for example in found:
        problem = run(example, howl, repository)
        print(f"check_readme: {args.readme}:{example.line}: {'FAILED' if problem else 'ok'} "
              f"({len(example.steps)} command{'s' if len(example.steps) != 1 else ''})")
        if problem:
            failed += 1
            print(problem)
    print(f"check_readme: {len(found)} runnable examples, {failed} failed")
    return 1 if failed or not found else 0


if __name__ == "__main__":
    sys.exit(main())
