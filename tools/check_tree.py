#!/usr/bin/env python3
"""The tree's structural rules, checked from the sources (one line per violation, exit 1 on any):

1. Layers: engine <- state <- kit <- game <- content <- app. No file includes a header of a
   higher layer (from the #include graph of engine/ state/ kit/ game/ content/ app/).
2. The engine knows no game: no identifier or comment word under engine/ is one of the game's
   words (zombie, dog, car, snowman, bomber, grenade, and their plurals). Words are split at
   camelCase and underscores, so "card", "scar" or "carry" do not count, "makeCar" does.
3. Scene-contract names are spelt only in state/scene_names.h and content/: no other C++ string
   literal (in tests and benchmarks too) equals one of them or has one as a path segment.
4. No test below the app uses the app: a test source or test header outside tests/app/ and
   tests/autoplay/ (the app's own tests) includes no app/ header. Tools kept beside the tests
   (a viewer with a window, not a *_test.cpp) may.

Usage: check_tree.py [ROOT]        check the tree at ROOT (default: this script's parent folder)
       check_tree.py --self-test   plant one fault of each kind in a scratch tree and expect them
"""
import os
import re
import sys
import tempfile

LAYERS = ["engine", "state", "kit", "game", "content", "app"]
GAME_WORDS = {"zombie", "zombies", "dog", "dogs", "car", "cars", "snowman", "snowmen",
              "bomber", "bombers", "grenade", "grenades"}
SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc")
NAMES_HEADER = "state/scene_names.h"
# Engine files whose game words are still to move out (listed here, one place, so the list can
# only shrink): the synthesised sound recipes are to go to content/, the synthesiser stays.
VOCABULARY_PENDING = {"engine/audio/synth.cpp", "engine/audio/synth.h"}

INCLUDE_RE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
STRING_RE = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
WORD_RE = re.compile(r"[A-Z]+(?![a-z])|[A-Z]?[a-z]+|[0-9]+")


def sources(root, top):
    base = os.path.join(root, top)
    for d, dirs, files in os.walk(base):
        dirs[:] = [x for x in dirs if not x.startswith(".") and x != "build"]
        for f in sorted(files):
            if f.endswith(SOURCE_EXT):
                p = os.path.join(d, f)
                yield os.path.relpath(p, root).replace(os.sep, "/")


def read(root, rel):
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        return f.read().split("\n")


def layer_of(rel):
    top = rel.split("/", 1)[0]
    return LAYERS.index(top) if top in LAYERS else None


def check_layers(root, out):
    for top in LAYERS:
        for rel in sources(root, top):
            mine = layer_of(rel)
            for n, line in enumerate(read(root, rel), 1):
                m = INCLUDE_RE.match(line)
                if not m:
                    continue
                theirs = layer_of(m.group(1))
                if theirs is not None and theirs > mine:
                    out.append(f"{rel}:{n}: includes {m.group(1)}, a header of a higher layer "
                               f"({LAYERS[mine]} is below {LAYERS[theirs]})")


def words(text):
    for token in re.findall(r"[A-Za-z0-9]+", text):
        for w in WORD_RE.findall(token):
            yield w.lower()


def check_vocabulary(root, out):
    for rel in sources(root, "engine"):
        if rel in VOCABULARY_PENDING:
            continue
        for n, line in enumerate(read(root, rel), 1):
            bad = sorted({w for w in words(line) if w in GAME_WORDS})
            if bad:
                out.append(f"{rel}:{n}: game vocabulary in the engine: {', '.join(bad)}")


def scene_names(root):
    names = []
    for line in read(root, NAMES_HEADER):
        m = re.search(r'=\s*"([^"]+)"\s*;', line)
        if m:
            names.append(m.group(1))
    return names


def check_scene_names(root, out):
    names = set(scene_names(root))
    if not names:
        out.append(f"{NAMES_HEADER}: no scene-contract names found")
        return
    for top in ["engine", "state", "kit", "game", "app", "tests", "bench", "tools"]:
        for rel in sources(root, top):
            if rel == NAMES_HEADER:
                continue
            for n, line in enumerate(read(root, rel), 1):
                if INCLUDE_RE.match(line):
                    continue
                for lit in STRING_RE.findall(line):
                    lit = lit.replace('\\"', '"').strip('"')
                    hit = next((s for s in lit.split("/") if s in names), None)
                    if hit:
                        out.append(f"{rel}:{n}: the scene-contract name \"{hit}\" spelt out; "
                                   f"use its constant from {NAMES_HEADER}")


APP_TESTS = ("tests/app/", "tests/autoplay/")


def check_tests_below_app(root, out):
    for rel in sources(root, "tests"):
        if rel.startswith(APP_TESTS):
            continue
        if rel.endswith(".cpp") and not rel.endswith("_test.cpp"):
            continue  # a tool, not a test
        for n, line in enumerate(read(root, rel), 1):
            m = INCLUDE_RE.match(line)
            if m and m.group(1).startswith("app/"):
                out.append(f"{rel}:{n}: a test below the app includes {m.group(1)}; move what it "
                           f"needs below the app or the test to tests/app/")


def check(root):
    out = []
    check_layers(root, out)
    check_vocabulary(root, out)
    check_scene_names(root, out)
    check_tests_below_app(root, out)
    return out


def self_test():
    planted = {
        NAMES_HEADER: 'namespace scene {\ninline constexpr const char* kPlayer = "FPS Player";\n}\n',
        "engine/core/a.h": '#include "kit/b.h"\n// a card and a scar are fine\nint carry = 1;\n',
        "engine/core/c.cpp": "void spawnZombie();\nint makeCar(int dogs);\n",
        "kit/b.h": '#include "engine/core/a.h"\n#include "state/scene_names.h"\n',
        "game/d.cpp": 'auto p = world.find("FPS Player/FPS Camera");\nauto q = scene::kPlayer;\n',
        "content/e.cpp": 'auto p = world.find("FPS Player");\n',
        "tests/menu/f_test.cpp": '#include "app/ads_setup.h"\n',
        "tests/maze/viewer.cpp": '#include "app/play.h"\n',
        "tests/app/g_test.cpp": '#include "app/ads_setup.h"\n',
    }
    expected = [
        "engine/core/a.h:1: includes kit/b.h",
        "engine/core/c.cpp:1: game vocabulary in the engine: zombie",
        "engine/core/c.cpp:2: game vocabulary in the engine: car, dogs",
        "game/d.cpp:1: the scene-contract name \"FPS Player\"",
        "tests/menu/f_test.cpp:1: a test below the app includes app/ads_setup.h",
    ]
    with tempfile.TemporaryDirectory() as root:
        for rel, text in planted.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w") as f:
                f.write(text)
        found = check(root)
    ok = len(found) == len(expected) and all(
        any(line.startswith(e) for line in found) for e in expected)
    if not ok:
        print("tree check self-test: expected\n  " + "\n  ".join(expected) + "\nfound\n  " +
              "\n  ".join(found))
        return 1
    print(f"tree check self-test: the {len(expected)} planted faults are found, nothing else")
    return 0


def main(argv):
    if len(argv) > 1 and argv[1] == "--self-test":
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    found = check(root)
    for line in found:
        print(line)
    if found:
        print(f"tree check: {len(found)} violation(s)")
        return 1
    print("tree check: layers, engine vocabulary, scene-contract names and tests below the app are clean")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
