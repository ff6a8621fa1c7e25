#!/usr/bin/env python3
"""Writes src/NumericalMethods/Wavelets/WaveletFilterTables.cpp, the coefficient lists of the
orthonormal wavelet filters, from scripts/data/orthonormal-wavelet-filters.tsv: the published
lists as WaveLab's MakeONFilter prints them (Beylkin, Coiflet 1-5, Daubechies 4-20, Symmlet 4-10
summing to 2, Vaidyanathan, and the Battle-Lemarie half filters with the centre first).

Every coefficient goes into the table with its printed digits, as a float literal; the library
normalises the lists when it builds a filter. The script checks that every member is present with
its length and reports how far each list, normalised in double precision, is from an orthonormal
filter (unit norm, sum sqrt(2), even shifts orthogonal). A deviation far beyond what the printed
digits allow (a typing error in the list) stops it.

Standard library only:  python3 scripts/generate_wavelet_filters.py
"""
import math
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = os.path.join(ROOT, "scripts", "data", "orthonormal-wavelet-filters.tsv")
OUT = os.path.join(ROOT, "src", "NumericalMethods", "Wavelets", "WaveletFilterTables.cpp")

# Family in the data file -> (enumeration case, stored length of each member).
FAMILIES = {
    "Beylkin": ("beylkin", {0: 18}),
    "Coiflet": ("coiflet", {k: 6 * k for k in range(1, 6)}),
    "Daubechies": ("daubechies", {p: p for p in range(4, 21, 2)}),
    "Symmlet": ("symlet", {n: 2 * n for n in range(4, 11)}),
    "Vaidyanathan": ("vaidyanathan", {0: 24}),
    "BattleHalf": ("battle", {1: 12, 3: 21, 5: 30}),
}
# Raw-value order of the enumeration, for the generated switch.
CASE_ORDER = ["beylkin", "coiflet", "daubechies", "symlet", "vaidyanathan", "battle"]
WITHOUT_PARAMETER = {"beylkin", "vaidyanathan"}

# The Battle-Lemarie filters are truncated infinite filters: orthogonal only to some 1e-4.
TOLERANCE = {"battle": 1e-3}
DEFAULT_TOLERANCE = 1e-7

NUMBER = re.compile(r"^-?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$")


def read_lists(path):
    lists = {}
    header_seen = False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if not header_seen:
                if fields != ["family", "parameter", "coefficients"]:
                    sys.exit("%s:%d: unexpected header %r" % (path, number, fields))
                header_seen = True
                continue
            if len(fields) != 3 or fields[0] not in FAMILIES:
                sys.exit("%s:%d: unexpected row %r" % (path, number, fields[:2]))
            case, lengths = FAMILIES[fields[0]]
            parameter = int(fields[1])
            texts = fields[2].split()
            if parameter not in lengths or (case, parameter) in lists:
                sys.exit("%s:%d: unexpected or repeated member %s %d" % (path, number, fields[0], parameter))
            if len(texts) != lengths[parameter]:
                sys.exit("%s:%d: %s %d has %d coefficients, expected %d"
                         % (path, number, fields[0], parameter, len(texts), lengths[parameter]))
            for t in texts:
                if not NUMBER.match(t):
                    sys.exit("%s:%d: %r is not a number" % (path, number, t))
            lists[(case, parameter)] = texts
    for name, (case, lengths) in FAMILIES.items():
        for parameter in lengths:
            if (case, parameter) not in lists:
                sys.exit("%s: %s %d is missing" % (path, name, parameter))
    return lists


def full_filter(case, values):
    # A half filter starts at the centre: mirror it to the symmetric filter.
    return values[:0:-1] + values if case == "battle" else values


def deviation(h):
    """Largest departure from orthonormality of h after normalisation in double precision."""
    norm = math.sqrt(math.fsum(c * c for c in h))
    h = [c / norm for c in h]
    worst = abs(math.fsum(h) - math.sqrt(2.0))
    for m in range(1, len(h) // 2):
        worst = max(worst, abs(math.fsum(h[i] * h[i + 2 * m] for i in range(len(h) - 2 * m))))
    return worst


def literal(text):
    sign = "-" if text.startswith("-") else ""
    digits = text.lstrip("-")
    if digits.startswith("."):
        digits = "0" + digits
    return sign + digits + "f"


def table_lines(texts):
    lines = []
    for i in range(0, len(texts), 4):
        lines.append("    " + ", ".join(literal(t) for t in texts[i:i + 4]) + ",")
    return lines


def array_name(case, parameter):
    return case if case in WITHOUT_PARAMETER else "%s%d" % (case, parameter)


def main():
    lists = read_lists(SOURCE)
    ordered = sorted(lists.items(), key=lambda item: (CASE_ORDER.index(item[0][0]), item[0][1]))

    for (case, parameter), texts in ordered:
        d = deviation(full_filter(case, [float(t) for t in texts]))
        print("%-12s %2d  %2d coefficients  orthonormal to %.1e" % (case, parameter, len(texts), d))
        if d > TOLERANCE.get(case, DEFAULT_TOLERANCE):
            sys.exit("%s %d is not an orthonormal filter (%.1e): check the list" % (case, parameter, d))

    out = [
        "// Generated by scripts/generate_wavelet_filters.py from scripts/data/orthonormal-wavelet-filters.tsv;",
        "// do not edit by hand. The published lists with their printed digits: Symmlets sum to 2, Battle",
        "// lists are half filters with the centre first; the library normalises them.",
        '#include "NumericalMethods/Wavelets/WaveletFilterTables.hpp"',
        "",
        "namespace numericalmethods::detail {",
        "",
        "namespace {",
    ]
    for (case, parameter), texts in ordered:
        out += ["", "const float %s[] = {" % array_name(case, parameter)] + table_lines(texts) + ["};"]
    out += [
        "",
        "} // namespace",
        "",
        "std::span<const float> waveletFilterTable(WlWaveletType type, std::int64_t parameter) {",
        "    switch (type) {",
    ]
    for case in CASE_ORDER:
        out.append("    case WlWaveletType::%s:" % case)
        if case in WITHOUT_PARAMETER:
            out.append("        return %s;" % case)
            continue
        out.append("        switch (parameter) {")
        for (c, parameter), _ in ordered:
            if c == case:
                out.append("        case %d: return %s;" % (parameter, array_name(c, parameter)))
        out.append("        default: return {};")
        out.append("        }")
    out += [
        "    default: return {};",
        "    }",
        "}",
        "",
        "} // namespace numericalmethods::detail",
    ]
    with open(OUT, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    print("wrote", os.path.relpath(OUT, ROOT))


if __name__ == "__main__":
    sys.exit(main())
