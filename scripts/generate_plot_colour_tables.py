#!/usr/bin/python3
"""Writes src/DataPlot/ColorTables/ColorTableData.cpp, the built-in colour tables of the plot layer.

Sources (all read locally, nothing is downloaded):
- IDL tables 0, 1, 2, 10, 11, 12, 13, 33, 38: scripts/data/idl-colour-tables.tsv, as published.
- IDL 47 and 48 (ColorBrewer Set2 and Set3 spread over 256 entries) and the ColorBrewer schemes
  PuBuGn, RdBu and Spectral: the ColorBrewer class colours shipped with python3-matplotlib.
- GMT haxby, hot, no_green, panoply, polar, rainbow, wysiwyg: the CPT files of gmt-common.
- ESDB 11 and the sixteenth rows of Cyanotype 01: fixed below (the table between the given
  rows is a linear ramp through them).

Palettes are sampled at 256 entries by the first of a few plain sampling rules that reproduces
the reference rows (entries 0, 64, 128, 192, 255) of the program's documentation. Where no rule
does (the published tables were made with a resampling we do not have), the nearest rule is
used and corrected linearly between the reference rows, so the table passes through them; the
generator prints which tables these are.

Run: /usr/bin/python3 scripts/generate_plot_colour_tables.py  (from the repository root)
"""
import colorsys
import math
import os
import re
import sys

import matplotlib._cm as brewer

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CPT = "/usr/share/gmt/cpt"
OUT = os.path.join(ROOT, "src", "DataPlot", "ColorTables", "ColorTableData.cpp")

REFERENCE_ENTRIES = (0, 64, 128, 192, 255)
REFERENCE = {
    ("IDL", 47): [(102, 194, 165), (166, 156, 180), (197, 179, 136), (248, 211, 75), (179, 179, 179)],
    ("IDL", 48): [(141, 211, 199), (238, 141, 137), (213, 203, 102), (208, 190, 208), (255, 237, 111)],
    ("gmt", 7): [(10, 0, 121), (25, 175, 255), (205, 255, 162), (255, 90, 90), (255, 255, 255)],
    ("gmt", 8): [(0, 0, 0), (171, 0, 0), (255, 85, 0), (255, 255, 0), (255, 255, 255)],
    ("gmt", 10): [(32, 96, 255), (42, 255, 255), (255, 255, 84), (255, 138, 0), (255, 0, 0)],
    ("gmt", 12): [(4, 14, 216), (134, 217, 255), (255, 254, 71), (255, 72, 0), (158, 0, 0)],
    ("gmt", 13): [(0, 0, 255), (128, 128, 255), (255, 255, 255), (255, 126, 126), (255, 0, 0)],
    ("gmt", 14): [(255, 0, 255), (0, 63, 255), (0, 255, 127), (191, 255, 0), (255, 4, 0)],
    ("gmt", 21): [(64, 0, 64), (64, 192, 255), (128, 255, 64), (255, 96, 64), (255, 224, 225)],
    ("brewer", 17): [(255, 247, 251), (197, 204, 227), (78, 156, 199), (1, 113, 101), (1, 70, 54)],
    ("brewer", 21): [(103, 0, 31), (236, 147, 116), (228, 238, 243), (58, 135, 189), (5, 48, 97)],
    ("brewer", 30): [(158, 1, 66), (250, 157, 89), (242, 250, 171), (89, 179, 171), (94, 79, 162)],
}

NAMED = {"black": (0, 0, 0), "white": (255, 255, 255), "red": (255, 0, 0), "blue": (0, 0, 255),
         "yellow": (255, 255, 0), "magenta": (255, 0, 255)}


def colour(text):
    text = text.strip()
    if text in NAMED:
        return NAMED[text]
    parts = text.split("/")
    if len(parts) != 3:
        sys.exit(f"unreadable CPT colour {text!r}")
    return tuple(float(p) for p in parts)


def read_cpt(path):
    """Segments (z0, c0, z1, c1) of a CPT file, z normalised to 0...1."""
    segments = []
    with open(os.path.join(CPT, path)) as f:
        for line in f:
            line = line.split("#")[0].strip()
            if not line or line[0] in "BFN":
                continue
            fields = line.split()
            if len(fields) != 4:
                sys.exit(f"{path}: unexpected line {line!r}")
            segments.append((float(fields[0]), colour(fields[1]), float(fields[2]), colour(fields[3])))
    lo, hi = segments[0][0], segments[-1][2]
    return [((a - lo) / (hi - lo), c0, (b - lo) / (hi - lo), c1) for a, c0, b, c1 in segments]


def is_hsv(path):
    with open(os.path.join(CPT, path)) as f:
        return any(line.replace(" ", "").lower().startswith("#color_model=hsv") for line in f)


def mix(c0, c1, f, hsv):
    if not hsv:
        return tuple(a + (b - a) * f for a, b in zip(c0, c1))
    h0, s0, v0 = colorsys.rgb_to_hsv(*(v / 255 for v in c0))
    h1, s1, v1 = colorsys.rgb_to_hsv(*(v / 255 for v in c1))
    if h0 == 0 and c0 == (255, 0, 0):
        h0 = 1.0 if h1 > 0.5 else 0.0
    if h1 == 0 and c1 == (255, 0, 0):
        h1 = 1.0 if h0 > 0.5 else 0.0
    # GMT runs the hue the short way as written in the file: magenta (300) down to red (0).
    if (h0, h1) == (300 / 360, 1.0):
        h1 = 0.0
    rgb = colorsys.hsv_to_rgb(h0 + (h1 - h0) * f, s0 + (s1 - s0) * f, v0 + (v1 - v0) * f)
    return tuple(v * 255 for v in rgb)


def sample_cpt(segments, z, hsv=False):
    for z0, c0, z1, c1 in segments:
        if z <= z1 + 1e-12:
            f = 0.0 if z1 == z0 else max(0.0, (z - z0) / (z1 - z0))
            return mix(c0, c1, f, hsv)
    return segments[-1][3]


QUANTISE = {"round": lambda v: int(math.floor(v + 0.5)), "trunc": lambda v: int(v)}
SAMPLERS = {"i/255": lambda i: i / 255, "i/256": lambda i: i / 256, "(i+0.5)/256": lambda i: (i + 0.5) / 256}


def continuous_rules(path):
    segments, hsv = read_cpt(path), is_hsv(path)
    for sn, s in SAMPLERS.items():
        for qn, q in QUANTISE.items():
            yield (f"z = {sn}, {qn}" + (" in HSV" if hsv else ""),
                   [tuple(min(255, max(0, q(v))) for v in sample_cpt(segments, s(i), hsv)) for i in range(256)])


def stepped(colours, steps):
    """`steps` equal steps of 256 / steps entries: entry i shows colour floor(i * steps / 256)."""
    return [tuple(int(v) for v in colours[i * steps // 256]) for i in range(256)]


def class_rules(colours):
    """Rules for a list of n class colours spread over 256 entries."""
    n = len(colours)

    def spread(spacing, q):
        rows = []
        for i in range(256):
            p = i / spacing
            k = min(int(p), n - 1)
            f = p - k if k < n - 1 else 0.0
            c = colours[k] if k == n - 1 else tuple(a + (b - a) * f for a, b in zip(colours[k], colours[k + 1]))
            rows.append(tuple(min(255, max(0, q(v))) for v in c))
        return rows

    for name, spacing in (("255/(n-1)", 255 / (n - 1)), ("256/(n-1)", 256 / (n - 1)), ("256/n", 256 / n)):
        for qn, q in QUANTISE.items():
            yield f"class colours every {name} entries, {qn}", spread(spacing, q)


def through_reference(rows, reference):
    """The rows corrected linearly between the reference entries so that they pass through them."""
    out = list(rows)
    for (e0, r0), (e1, r1) in zip(zip(REFERENCE_ENTRIES, reference), zip(REFERENCE_ENTRIES[1:], reference[1:])):
        d0 = [a - b for a, b in zip(r0, rows[e0])]
        d1 = [a - b for a, b in zip(r1, rows[e1])]
        for i in range(e0, e1 + 1):
            f = (i - e0) / (e1 - e0)
            out[i] = tuple(min(255, max(0, int(round(v + a + (b - a) * f)))) for v, a, b in zip(rows[i], d0, d1))
    return out


def choose(key, candidates):
    reference = REFERENCE[key]
    best = None
    for name, rows in candidates:
        got = [rows[e] for e in REFERENCE_ENTRIES]
        if got == reference:
            print(f"{key}: {name}")
            return rows
        error = sum(abs(a - b) for g, r in zip(got, reference) for a, b in zip(g, r))
        if best is None or error < best[0]:
            best = (error, name, rows)
    print(f"{key}: {best[1]}, corrected through the reference rows (off by {best[0]} units in all)")
    return through_reference(best[2], reference)


def brewer_colours(name):
    return [tuple(v * 255 for v in c) for c in getattr(brewer, f"_{name}_data")]


def idl_tables():
    tables = {}
    with open(os.path.join(ROOT, "scripts", "data", "idl-colour-tables.tsv")) as f:
        for line in f:
            if line.startswith("#") or line.startswith("table"):
                continue
            number, _, entry, r, g, b = line.rstrip("\n").split("\t")
            tables.setdefault(int(number), []).append((int(entry), (int(r), int(g), int(b))))
    out = {}
    for number, rows in tables.items():
        rows.sort()
        if [e for e, _ in rows] != list(range(256)):
            sys.exit(f"IDL table {number} is not 256 entries")
        out[number] = [c for _, c in rows]
    return out


def polar_rows():
    # Blue to white over the first 128 entries, white to red over the last 128: white at 127 and 128.
    rows = []
    for i in range(256):
        if i < 128:
            f = i / 127
            rows.append((int(255 * f), int(255 * f), 255))
        else:
            f = (i - 128) / 127
            rows.append((255, int(255 * (1 - f)), int(255 * (1 - f))))
    return rows


def cyanotype_rows():
    given = [(0, (0, 0, 0)), (16, (6, 18, 34)), (32, (0, 40, 78)), (48, (5, 58, 112)), (64, (0, 81, 148)),
             (80, (7, 99, 176)), (96, (14, 118, 201)), (112, (27, 136, 215)), (128, (43, 152, 229)),
             (144, (59, 169, 244)), (160, (80, 184, 250)), (176, (104, 198, 254)), (192, (131, 212, 254)),
             (208, (160, 224, 255)), (224, (191, 235, 255)), (240, (223, 246, 254)), (255, (255, 255, 255))]
    rows = []
    for (e0, c0), (e1, c1) in zip(given, given[1:]):
        for i in range(e0, e1):
            f = (i - e0) / (e1 - e0)
            rows.append(tuple(int(round(a + (b - a) * f)) for a, b in zip(c0, c1)))
    rows.append(given[-1][1])
    # The published table starts (0, 0, 0) ... (4, 4, 4) in steps of one.
    for i in range(5):
        rows[i] = (i, i, i)
    return rows


def esdb_rows():
    bands = [(255, 0, 0), (255, 179, 0), (255, 255, 0), (204, 255, 0), (0, 255, 0), (77, 255, 219),
             (179, 255, 237), (179, 179, 255)]
    return [bands[i // 32] for i in range(256)]


def haxby_rows():
    segments = read_cpt("gmt/haxby.cpt")
    colours = [s[1] for s in segments]
    # GMT 6 ends the last step on 255/254/253; the classic 32-colour palette ends on white.
    colours.append((255, 255, 255))
    return stepped(colours, 32)


def stepped_cpt(path, steps, last=None):
    """The palette's distinct colours in order (segment ends, neighbours merged), one step each."""
    colours = []
    for _, c0, _, c1 in read_cpt(path):
        for c in (c0, c1):
            if not colours or colours[-1] != c:
                colours.append(c)
    if len(colours) != steps:
        sys.exit(f"{path}: expected {steps} colours, found {len(colours)}")
    if last is not None:
        colours[-1] = last
    return stepped(colours, steps)


def main():
    idl = idl_tables()
    idl[47] = choose(("IDL", 47), class_rules(brewer_colours("Set2")))
    idl[48] = choose(("IDL", 48), class_rules(brewer_colours("Set3")))
    gmt = {
        7: haxby_rows(),
        8: choose(("gmt", 8), continuous_rules("matlab/hot.cpt")),
        10: stepped_cpt("gmt/no_green.cpt", 16),
        12: stepped_cpt("panoply/panoply.cpt", 16),
        13: polar_rows(),
        14: choose(("gmt", 14), continuous_rules("gmt/rainbow.cpt")),
        # The program's table ends on 255/224/225 where GMT's file has 255/224/255.
        21: stepped_cpt("gmt/wysiwyg.cpt", 20, last=(255, 224, 225)),
    }
    for number in (7, 10, 12, 13, 21):
        if [gmt[number][e] for e in REFERENCE_ENTRIES] != REFERENCE[("gmt", number)]:
            sys.exit(f"gmt {number} misses its reference rows")
    brewer_tables = {
        17: choose(("brewer", 17), class_rules(brewer_colours("PuBuGn"))),
        21: choose(("brewer", 21), class_rules(brewer_colours("RdBu"))),
        30: choose(("brewer", 30), class_rules(brewer_colours("Spectral"))),
    }
    families = [("idl", idl), ("gmt", gmt), ("brewer", brewer_tables), ("esdb", {11: esdb_rows()}),
                ("cyt", {16: cyanotype_rows()})]

    lines = ["// Generated by scripts/generate_plot_colour_tables.py; do not edit.",
             "// The built-in colour tables: 256 rows of red, green, blue (0...255) each.",
             "",
             '#include "DataPlot/ColorTables/ColorTableData.hpp"',
             "",
             "namespace dataplot::detail {",
             "",
             "namespace {",
             ""]
    index = []
    for family, tables in families:
        for number in sorted(tables):
            rows = tables[number]
            assert len(rows) == 256 and all(0 <= v <= 255 for r in rows for v in r)
            name = f"{family}{number}"
            lines.append(f"constexpr ColorTableRows {name}{{{{")
            for k in range(0, 256, 8):
                lines.append("    " + " ".join("{%d, %d, %d}," % r for r in rows[k:k + 8]))
            lines.append("}};")
            lines.append("")
            index.append((family, number, name))
    lines.append("} // namespace")
    lines.append("")
    for family, _ in families:
        entries = [(n, name) for f, n, name in index if f == family]
        lines.append(f"std::span<const BuiltInColorTable> {family}ColorTables() {{")
        lines.append(f"    static constexpr BuiltInColorTable tables[]{{")
        for n, name in entries:
            lines.append(f"        {{{n}, &{name}}},")
        lines.append("    };")
        lines.append("    return tables;")
        lines.append("}")
        lines.append("")
    lines.append("} // namespace dataplot::detail")
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
