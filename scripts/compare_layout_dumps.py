#!/usr/bin/python3
"""Holds two builds of the structure drawer to the same drawings, byte for byte.

    compare_layout_dumps.py <SmilesDrawerTests A> <SmilesDrawerTests B> <texts.smi>... [--jobs N] [--tolerance T]

Each build writes its drawings of every text (SmilesLayoutDump), with hydrogens hidden and shown,
and the two dumps are compared line by line with the time of each layout left out: every place,
label box, bond and wedge must be written alike. With --tolerance the numbers of a line may differ
by up to T (in bond lengths) where the rest of it is equal; without it nothing may differ. Prints
the count of drawings compared and each that differs, and exits non-zero when one does.
"""

import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile

BOND_LENGTH = 30.0
SECONDS = re.compile(r'"seconds":[^,}]*')


def dump(executable, texts, hydrogens, folder, name):
    corpus = os.path.join(folder, name + ".smi")
    layouts = os.path.join(folder, name + ".jsonl")
    with open(corpus, "w") as f:
        f.write("\n".join(texts) + "\n")
    home = tempfile.mkdtemp(dir=folder)
    env = dict(os.environ, VELO_SMILES_CORPUS=corpus, VELO_SMILES_LAYOUTS=layouts, QT_QPA_PLATFORM="offscreen", HOME=home)
    env.pop("VELO_SMILES_HYDROGENS", None)
    if hydrogens:
        env["VELO_SMILES_HYDROGENS"] = "1"
    subprocess.run([executable, "--gtest_filter=SmilesLayoutDump.*"], env=env, check=True, stdout=subprocess.DEVNULL)
    with open(layouts) as f:
        return [SECONDS.sub("", line.rstrip("\n")) for line in f]


def numbers_apart(a, b):
    """The largest difference between the numbers of two JSON values of one shape; None where
    their shapes or any of their other parts differ."""
    if isinstance(a, bool) or isinstance(b, bool) or a is None or b is None or isinstance(a, str):
        return 0.0 if a == b else None
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return abs(a - b)
    if isinstance(a, list) and isinstance(b, list) and len(a) == len(b):
        worst = 0.0
        for x, y in zip(a, b):
            d = numbers_apart(x, y)
            if d is None:
                return None
            worst = max(worst, d)
        return worst
    if isinstance(a, dict) and isinstance(b, dict) and a.keys() == b.keys():
        return numbers_apart([a[k] for k in sorted(a)], [b[k] for k in sorted(b)])
    return None


def main():
    args = sys.argv[1:]
    jobs = 4
    tolerance = None
    if "--jobs" in args:
        k = args.index("--jobs")
        jobs = int(args[k + 1])
        del args[k:k + 2]
    if "--tolerance" in args:
        k = args.index("--tolerance")
        tolerance = float(args[k + 1])
        del args[k:k + 2]
    if len(args) < 3:
        print(__doc__)
        return 2
    first, second, files = args[0], args[1], args[2:]
    texts = []
    for name in files:
        with open(name) as f:
            texts += [(os.path.basename(name), line.strip()) for line in f if line.strip()]
    chunk = max(1, (len(texts) + jobs - 1) // jobs)
    pieces = [texts[k:k + chunk] for k in range(0, len(texts), chunk)]
    differing = 0
    near = 0
    with tempfile.TemporaryDirectory() as folder, concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for hydrogens in (False, True):
            runs = {}
            for which, executable in (("a", first), ("b", second)):
                for k, piece in enumerate(pieces):
                    runs[which, k] = pool.submit(dump, executable, [t for _, t in piece], hydrogens, folder,
                                                 f"{which}{k}{'H' if hydrogens else 'h'}")
            for k, piece in enumerate(pieces):
                a, b = runs["a", k].result(), runs["b", k].result()
                if len(a) != len(b) or len(a) != len(piece):
                    print(f"dump lengths differ: {len(a)} / {len(b)} for {len(piece)} texts")
                    return 1
                for (source, text), x, y in zip(piece, a, b):
                    if x == y:
                        continue
                    apart = numbers_apart(json.loads(x), json.loads(y)) if tolerance is not None else None
                    if apart is not None and apart <= tolerance * BOND_LENGTH:
                        near += 1
                        continue
                    differing += 1
                    mode = "hydrogens shown" if hydrogens else "hydrogens hidden"
                    detail = "other than numbers" if apart is None else f"by {apart / BOND_LENGTH:.3g} L"
                    print(f"differs ({mode}, {source}, {detail}): {text}")
    print(f"{len(texts)} texts, both hydrogen modes: {2 * len(texts) - differing - near} drawings byte for byte alike, "
          f"{near} within the tolerance, {differing} differing")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
