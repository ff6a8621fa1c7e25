#!/usr/bin/env python3
"""Writes resources/DefaultLibrary.plist, the line types a new line catalog starts with.

Each entry is a dictionary with "molecule" (formula in the descriptive markup: "!L<n>!N" for a
count, "!U<n>!N" before a symbol for an isotope's mass number, brackets for groups), "weight",
"ionisationDegree" and "polarity" ("cation" or "anion"). Isotope-specific entries also carry
"isMainIsotopologue" (whether the entry is the most abundant isotopologue of its formula), and
cluster ions carry "clusterType" (the UUID of their cluster type) and "clusterLength".

The list holds what dust-impact mass spectra commonly show:
- the singly charged cations of the stable elements up to bismuth, of average mass, hydronium and
  the protonated water clusters (H2O)nH+ (n = 2...10), common molecular cations and common
  anions;
- the isotopes of the elements such spectra show, each as its own cation, the main one marked;
- the isotopologues of water above 1e-4, the main one marked;
- the cluster ions of the two water-cluster families of salty ice grains, protonated water
  H+(H2O)n and sodium-water Na+(H2O)n (n = 1...10), as their main isotopologues, each named as a
  cluster ion of the built-in cluster types WxH and WxNa.

Isotopes and their abundances come from resources/Elements.plist.

Run from the repository root:  python3 scripts/generate_default_library.py
"""

import itertools
import math
import plistlib
import re
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# Stable elements (at least one stable or primordial isotope) up to bismuth, in order of Z:
# technetium (43) and promethium (61) have none.
STABLE_ELEMENTS = """
H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn Ga Ge As Se Br Kr
Rb Sr Y Zr Nb Mo Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce Pr Nd Sm Eu Gd Tb Dy Ho Er Tm Yb Lu
Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi
""".split()

WATER_CLUSTER_SIZES = range(2, 11)

MOLECULAR_CATIONS = ["OH", "H2O", "C2", "CN", "CO", "NaO", "MgO", "AlO", "SiO", "CaO", "FeO", "Na2OH", "K2OH"]

ANIONS = ["H", "C", "O", "OH", "C2", "CN", "F", "Cl", "S", "C2H"]

# Elements of dust and ice grains, of the impact targets and of common contaminations, whose
# isotopes are shipped as line types of their own.
ISOTOPE_ELEMENTS = """
H Li B C N O F Na Mg Al Si P S Cl K Ca Ti Cr Mn Fe Co Ni Cu Zn Rb Sr Rh Ag Ba
""".split()

# Isotopologues of water less abundant than this are left to "Add Isotopologues".
WATER_MINIMUM_ABUNDANCE = 1e-4

# The built-in cluster types (their UUIDs are fixed in the program).
WX_H = "E88DB8F8-84A8-4C76-9659-E2707BF1B807"
WX_NA = "1281DC86-2195-43D7-B1B8-2CEBA385D6E9"
CLUSTER_ION_SIZES = range(1, 11)

TOKEN = re.compile(r"([A-Z][a-z]?)(\d*)")


def markup(formula: str) -> str:
    """'Na2OH' -> 'Na!L2!NOH': element symbols with their counts as subscripts."""
    parts = TOKEN.findall(formula)
    if "".join(symbol + count for symbol, count in parts) != formula:
        raise ValueError(f"cannot read formula {formula!r}")
    return "".join(symbol + (f"!L{count}!N" if count and count != "1" else "") for symbol, count in parts)


def isotope_markup(symbol: str, mass_number: int, count: int = 1) -> str:
    """('H', 1, 2) -> '!U1!NH!L2!N'."""
    return f"!U{mass_number}!N{symbol}" + (f"!L{count}!N" if count != 1 else "")


def entry(molecule: str, polarity: str = "cation") -> dict:
    return {"molecule": molecule, "weight": 1.0, "ionisationDegree": 1, "polarity": polarity}


def load_isotopes() -> dict:
    """Symbol -> [(mass number, abundance)] of the isotopes found in nature, in table order."""
    with open(ROOT / "resources" / "Elements.plist", "rb") as file:
        elements = plistlib.load(file)
    table = {}
    for element in elements:
        isotopes = [(element["atomicNumber"] + isotope["neutronNumber"], isotope["abundance"])
                    for isotope in element.get("isotopes", []) if isotope.get("abundance", 0) > 0]
        table[element["symbol"]] = isotopes
    return table


def isotope_entries(isotopes: dict) -> list:
    result = []
    for symbol in ISOTOPE_ELEMENTS:
        found = isotopes[symbol]
        if not found:
            raise ValueError(f"{symbol} has no isotope of natural abundance")
        main = max(found, key=lambda isotope: isotope[1])
        for mass_number, abundance in found:
            item = entry(isotope_markup(symbol, mass_number))
            item["isMainIsotopologue"] = (mass_number, abundance) == main
            result.append(item)
    return result


def water_isotopologue_entries(isotopes: dict) -> list:
    """H2O with every distribution of the isotopes of H (two atoms) and O (one), above the minimum."""
    hydrogen, oxygen = isotopes["H"], isotopes["O"]
    candidates = []
    for pair in itertools.combinations_with_replacement(range(len(hydrogen)), 2):
        counts = [pair.count(i) for i in range(len(hydrogen))]
        h_abundance = math.factorial(2) / math.prod(math.factorial(c) for c in counts) * math.prod(
            hydrogen[i][1] ** c for i, c in enumerate(counts))
        for o_mass, o_abundance in oxygen:
            abundance = h_abundance * o_abundance
            if abundance < WATER_MINIMUM_ABUNDANCE:
                continue
            text = "".join(isotope_markup("H", hydrogen[i][0], c) for i, c in enumerate(counts) if c)
            candidates.append((text + isotope_markup("O", o_mass), abundance))
    main = max(candidates, key=lambda candidate: candidate[1])
    result = []
    for text, abundance in candidates:
        item = entry(text)
        item["isMainIsotopologue"] = (text, abundance) == main
        result.append(item)
    return result


def cluster_ion_entries() -> list:
    water = isotope_markup("H", 1, 2) + isotope_markup("O", 16)
    result = []
    for cluster_type, ion in ((WX_H, isotope_markup("H", 1)), (WX_NA, isotope_markup("Na", 23))):
        for n in CLUSTER_ION_SIZES:
            count = f"!L{n}!N" if n != 1 else ""
            item = entry(f"({water}){count}{ion}")
            # Light isotopes are the most abundant ones of H, O and Na: this is the main isotopologue.
            item["isMainIsotopologue"] = True
            item["clusterType"] = cluster_type
            item["clusterLength"] = n
            result.append(item)
    return result


def entries() -> list:
    isotopes = load_isotopes()
    result = [entry(symbol) for symbol in STABLE_ELEMENTS]
    result.append(entry(markup("H3O")))
    result += [entry(f"(H!L2!NO)!L{n}!NH") for n in WATER_CLUSTER_SIZES]
    result += [entry(markup(formula)) for formula in MOLECULAR_CATIONS]
    result += [entry(markup(formula), "anion") for formula in ANIONS]
    result += isotope_entries(isotopes)
    result += water_isotopologue_entries(isotopes)
    result += cluster_ion_entries()
    return result


def main() -> None:
    target = ROOT / "resources" / "DefaultLibrary.plist"
    with open(target, "wb") as file:
        plistlib.dump(entries(), file, fmt=plistlib.FMT_XML, sort_keys=True)
    print(f"wrote {len(entries())} entries to {target}")


if __name__ == "__main__":
    main()
