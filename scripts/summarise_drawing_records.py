#!/usr/bin/python3
"""Sums up the records compare_smiles_drawings.py writes, kind by kind, against RDKit's drawing and
a previous drawer's, and lists the drawings that cross more bonds than the better of the two.

    summarise_drawing_records.py --records FILE... [--previous FILE...] [--before FILE...]
                                 [--list N] [--faults N]

Each file holds the records of one kind in one hydrogen mode and is named
<build>-<kind>-<h|H>.jsonl (h: hydrogens hidden, H: shown), as compare_drawing_sets.sh writes them.
--records are this build's, --previous the drawer it is held against, --before a further build
shown beside it (main before a change, say). Files are matched by kind and mode; a drawing by
its text.

Per kind and mode it prints, for RDKit's drawing, the previous drawer, the build before and this
build, the drawings with
- close: two drawn atoms closer than a tenth of a bond (3 px);
- through: an atom within a tenth of a bond (3 px) of a bond not its own;
- on: an atom within 0.15 of a bond not its own;
- in ring: an atom inside a ring not its own;
- straight: an atom between two of its bonds in a straight line (within 10 degrees), which reads as
  part of one bond (sp centres, metals and bonds to them apart);
- > RDKit: more crossing bonds than RDKit's drawing of the text;
and the crossings in all; the drawings crossing more than min(RDKit, previous) and those with at
least three crossings more than the previous drawer's; the configured double bonds and
stereocentres drawn otherwise than the text gives them (of all); the layouts' time in all (the
text read and laid out), the drawings taking over three times RDKit's time for the same, and
those laid out in more than twice the previous drawer's time (of those over a millisecond); and,
for this build, the drawings not drawn exactly as the build before drew them (moved: any place,
bond, ring or label other), those whose counts differ from the build before's (changed) and those
with more of any fault than there (worse), which are listed too.
Then it lists, for this build and the build before, each drawing crossing more than
min(RDKit, previous) with its text and counts (--list N per kind and mode, default all), and with
--faults N up to N drawings of each with a close pair, a bond through an atom or an atom in a ring.
"""

import json
import os
import sys

MEASURES = ["texts", "close", "through", "on", "in ring", "straight", "> RDKit", "crossings", "> min", ">= prev+3",
            "double bonds wrong", "centres wrong", "time ms", "> 3x RDKit time", "> 2x prev time", "moved", "changed", "worse"]
FAULTS = ("crossings", "close", "through", "on_bond", "in_ring", "straight")


def read(files):
    """{(kind, mode): {text: record}} of the files named <build>-<kind>-<h|H>.jsonl."""
    sets = {}
    for path in files:
        name = os.path.basename(path)
        if not name.endswith(".jsonl") or name.count("-") < 2:
            sys.exit(f"{path}: the name is not <build>-<kind>-<h|H>.jsonl")
        kind, mode = name[:-len(".jsonl")].split("-")[-2:]
        if mode not in ("h", "H"):
            sys.exit(f"{path}: the mode is not h or H")
        with open(path) as f:
            sets[(kind, mode)] = {r["smiles"]: r for r in (json.loads(line) for line in f if line.strip())}
    return sets


def bound(record, previous):
    """The fewer crossings of RDKit's drawing and the previous drawer's."""
    if previous is None:
        return record["rdkit_crossings"]
    return min(record["rdkit_crossings"], previous["crossings"])


def worse_than(r, other):
    """Whether a drawing has more of any fault than another's drawing of the same text."""
    return other is not None and any(r.get(k, 0) > other.get(k, 0) for k in FAULTS if k in r and k in other)


def figures(records, previous, before=None):
    """The measures of one build's records; previous the previous drawer's records (or None), before
    the records of the build before this one (or None)."""
    f = dict.fromkeys(MEASURES, 0)
    f["time ms"] = 0.0
    for text, r in records.items():
        p = previous.get(text) if previous is not None else None
        f["texts"] += 1
        f["close"] += r["close"] > 0
        f["through"] += r["through"] > 0
        f["on"] += r["on_bond"] > 0
        f["in ring"] += r["in_ring"] > 0
        f["straight"] += r.get("straight", 0) > 0
        f["> RDKit"] += r["crossings"] > r["rdkit_crossings"]
        f["crossings"] += r["crossings"]
        if previous is not None:
            f["> min"] += r["crossings"] > bound(r, p)
            f[">= prev+3"] += p is not None and r["crossings"] >= p["crossings"] + 3
            f["> 2x prev time"] += p is not None and r["seconds"] > 1e-3 and r["seconds"] > 2 * p["seconds"]
        # Records of older scripts lack the stereo counts; their problems name the faults.
        if "double_bonds" in r:
            f["double bonds wrong"] += r["double_bonds"] - r["double_bonds_ok"]
            f["centres wrong"] += r["centres"] - r["centres_ok"]
        else:
            f["double bonds wrong"] += sum(1 for k in r["problems"] if k.startswith("double bond"))
            f["centres wrong"] += sum(1 for k in r["problems"] if k == "stereocentre")
        f["time ms"] += 1000 * r["seconds"]
        if "rdkit_seconds" in r:
            f["> 3x RDKit time"] += r["seconds"] > 3 * r["rdkit_seconds"]
        if before is not None:
            b = before.get(text)
            f["changed"] += b is not None and any(r[k] != b[k] for k in FAULTS if k in r and k in b)
            f["moved"] += b is not None and r.get("layout") != b.get("layout")
            f["worse"] += worse_than(r, b)
    # Records of older scripts hold no count of atoms in straight lines.
    if not all("straight" in r for r in records.values()):
        f["straight"] = None
    # Records of older scripts hold no digest: whether a drawing moved is not known then.
    if before is not None and not all("layout" in r for r in list(records.values()) + list(before.values())):
        f["moved"] = None
    if not all("rdkit_seconds" in r for r in records.values()):
        f["> 3x RDKit time"] = None
    f["double bonds of"] = sum(r.get("double_bonds", 0) for r in records.values())
    f["centres of"] = sum(r.get("centres", 0) for r in records.values())
    return f


def rdkit_figures(records):
    f = dict.fromkeys(MEASURES, None)
    f["texts"] = len(records)
    if all("rdkit_close" in r for r in records.values()):
        f["close"] = sum(r["rdkit_close"] > 0 for r in records.values())
        f["through"] = sum(r["rdkit_through"] > 0 for r in records.values())
        f["on"] = sum(r["rdkit_on_bond"] > 0 for r in records.values())
        f["in ring"] = sum(r["rdkit_in_ring"] > 0 for r in records.values())
    if all("rdkit_straight" in r for r in records.values()):
        f["straight"] = sum(r["rdkit_straight"] > 0 for r in records.values())
    f["crossings"] = sum(r["rdkit_crossings"] for r in records.values())
    if all("rdkit_seconds" in r for r in records.values()):
        f["time ms"] = 1000 * sum(r["rdkit_seconds"] for r in records.values())
    return f


def cell(f, key):
    value = f.get(key)
    if value is None:
        return "–"
    if key == "time ms":
        return f"{value:.0f}"
    if key == "double bonds wrong":
        return f"{value} of {f['double bonds of']}"
    if key == "centres wrong":
        return f"{value} of {f['centres of']}"
    return str(value)


def counts(r):
    return (f"crossings {r['crossings']}, close {r['close']}, through {r['through']}, on {r['on_bond']}, "
            f"in ring {r['in_ring']}, straight {r.get('straight', '–')}")


def main():
    args = sys.argv[1:]
    groups = {"--records": [], "--previous": [], "--before": []}
    listed, faults = None, 0
    current = None
    i = 0
    while i < len(args):
        a = args[i]
        if a in groups:
            current = groups[a]
        elif a in ("--list", "--faults"):
            i += 1
            if a == "--list":
                listed = int(args[i])
            else:
                faults = int(args[i])
            current = None
        elif current is not None:
            current.append(a)
        else:
            print(__doc__)
            return 2
        i += 1
    if not groups["--records"]:
        print(__doc__)
        return 2
    ours, previous, before = read(groups["--records"]), read(groups["--previous"]), read(groups["--before"])
    keys = sorted(ours, key=lambda k: (k[1] == "H", k[0]))
    builds = [("RDKit", None), ("previous", previous), ("before", before), ("this build", ours)]
    builds = [(name, sets) for name, sets in builds if sets is None or sets]
    for mode in ("h", "H"):
        mine = [k for k in keys if k[1] == mode]
        if not mine:
            continue
        print(f"## Hydrogens {'hidden' if mode == 'h' else 'shown'} ({mode})\n")
        print("| kind | drawer | " + " | ".join(MEASURES) + " |")
        print("|---|---|" + "---|" * len(MEASURES))
        for key in mine:
            prev = previous.get(key)
            for name, sets in builds:
                if sets is None:
                    f = rdkit_figures(ours[key])
                elif key not in sets:
                    continue
                else:
                    f = figures(sets[key], prev if name != "previous" else None,
                                before.get(key) if name == "this build" and before else None)
                    if name != "this build" or not before:
                        f["moved"] = f["changed"] = f["worse"] = None
                    if name == "previous":
                        f["> min"] = f[">= prev+3"] = f["> 2x prev time"] = None
                    elif prev is None:
                        f[">= prev+3"] = f["> 2x prev time"] = None
                print(f"| {key[0] if name == builds[0][0] else ''} | {name} | "
                      + " | ".join(cell(f, m) for m in MEASURES) + " |")
        print()
    print("A figure is the number of drawings with the fault, crossings and time in all; \"> min\" counts drawings"
          " crossing more bonds than the better of RDKit's and the previous drawer's.\n")
    for name, sets in (("this build", ours), ("before", before)):
        for key in keys:
            if key not in sets:
                continue
            prev = previous.get(key, {})
            worse = [r for t, r in sets[key].items() if r["crossings"] > bound(r, prev.get(t) if previous else None)]
            if worse:
                print(f"### {name}, {key[0]} ({key[1]}): {len(worse)} drawings crossing more than min(RDKit, previous)\n")
                for r in worse[:listed]:
                    p = prev.get(r["smiles"])
                    before_figure = f", previous {p['crossings']}" if p else ""
                    print(f"- `{r['smiles']}`: {counts(r)}; RDKit {r['rdkit_crossings']}{before_figure}")
                print()
            bad = [r for r in sets[key].values() if r["close"] or r["through"] or r["in_ring"]]
            if faults and bad:
                print(f"### {name}, {key[0]} ({key[1]}): {len(bad)} drawings with a close pair, a bond through an atom"
                      " or an atom in a ring\n")
                for r in bad[:faults]:
                    p = prev.get(r["smiles"])
                    print(f"- `{r['smiles']}`: {counts(r)}" + (f"; previous: {counts(p)}" if p else ""))
                print()
    # What this build draws worse than the build before it, whichever kind it is.
    for key in keys:
        if key not in before:
            continue
        worse = [r for t, r in ours[key].items() if worse_than(r, before[key].get(t))]
        if worse:
            print(f"### this build, {key[0]} ({key[1]}): {len(worse)} drawings worse than before\n")
            for r in worse[:listed]:
                print(f"- `{r['smiles']}`: {counts(r)}; before: {counts(before[key][r['smiles']])}")
            print()
    return 0


if __name__ == "__main__":
    sys.exit(main())
