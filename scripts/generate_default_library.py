#!/usr/bin/env python3
"""Writes resources/DefaultLibrary.plist, the line types a new line catalog starts with.

Each entry is a dictionary with "molecule" (formula in the descriptive markup: "!L<n>!N" for a
count, brackets for groups), "weight", "ionisationDegree" and "polarity" ("cation" or "anion").
The list holds what dust-impact mass spectra commonly show: the singly charged cations of the
stable elements up to bismuth, hydronium and the protonated water clusters (H2O)nH+ (n = 2...10),
common molecular cations, and common anions.

Run from the repository root:  python3 scripts/generate_default_library.py
"""

import plistlib
import re
from pathlib import Path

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

TOKEN = re.compile(r"([A-Z][a-z]?)(\d*)")


def markup(formula: str) -> str:
    """'Na2OH' -> 'Na!L2!NOH': element symbols with their counts as subscripts."""
    parts = TOKEN.findall(formula)
    if "".join(symbol + count for symbol, count in parts) != formula:
        raise ValueError(f"cannot read formula {formula!r}")
    return "".join(symbol + (f"!L{count}!N" if count and count != "1" else "") for symbol, count in parts)


def entry(molecule: str, polarity: str = "cation") -> dict:
    return {"molecule": molecule, "weight": 1.0, "ionisationDegree": 1, "polarity": polarity}


def entries() -> list:
    result = [entry(symbol) for symbol in STABLE_ELEMENTS]
    result.append(entry(markup("H3O")))
    result += [entry(f"(H!L2!NO)!L{n}!NH") for n in WATER_CLUSTER_SIZES]
    result += [entry(markup(formula)) for formula in MOLECULAR_CATIONS]
    result += [entry(markup(formula), "anion") for formula in ANIONS]
    return result


def main() -> None:
    target = Path(__file__).resolve().parent.parent / "resources" / "DefaultLibrary.plist"
    with open(target, "wb") as file:
        plistlib.dump(entries(), file, fmt=plistlib.FMT_XML, sort_keys=True)
    print(f"wrote {len(entries())} entries to {target}")


if __name__ == "__main__":
    main()
