#!/usr/bin/python3
"""Writes resources/Elements.plist, the element table of the chemistry module.

Sources (Debian packages, nothing downloaded):
  * python3-periodictable: standard atomic weights, isotopic masses, natural isotopic
    compositions and crystal structures;
  * python3-pymatgen: names, positions, ionisation energies, electronegativities,
    oxidation states, electron configurations and bulk properties.

Every element of the periodic table gets one dictionary, in order of atomic number. Only
naturally occurring isotopes are listed; their abundances are normalised to sum to 1. An
element without natural isotopes lists the one isotope whose mass is nearest its standard
atomic weight (its longest-lived isotope in the tables), with abundance 1.

Run:  /usr/bin/python3 scripts/generate_elements_plist.py [output path]
"""

import math
import plistlib
import re
import sys
from pathlib import Path

import periodictable
from pymatgen.core.periodic_table import Element as PymatgenElement

KJ_PER_MOL_PER_EV = 96.48533212  # Faraday constant times 1 V, in kJ/mol
ZWSP = "\u200b"

DIATOMIC_NONMETALS = {"H", "N", "O", "F", "Cl", "Br", "I"}
POLYATOMIC_NONMETALS = {"C", "P", "S", "Se"}
NOBLE_GASES = {"He", "Ne", "Ar", "Kr", "Xe", "Rn", "Og"}
METALLOIDS = {"B", "Si", "Ge", "As", "Sb", "Te"}
POST_TRANSITION_METALS = {"Al", "Ga", "In", "Sn", "Tl", "Pb", "Bi", "Po", "At",
                          "Nh", "Fl", "Mc", "Lv", "Ts"}
# Elements made only artificially (no natural occurrence to speak of).
ARTIFICIAL_FROM = 95

CRYSTAL_STRUCTURES = {
    "hcp": "hcp",
    "fcc": "fcc",
    "BCC": "bcc",
    "Orthorhombic": "orthorhombic",
    "Rhombohedral": ZWSP + "rhombohedral",
    "Tetragonal": "tetragonal",
    "Diamond": ZWSP + "face-centered diamond-cubic",
    "Cubic": "cubic",
    "SC": "cubic",
    "Monoclinic": "monoclinic",
}

NUMBER = re.compile(r"[-+]?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?")


def leading_number(text):
    """The first number of a pymatgen property text, or None for 'no data' and the like."""
    if text is None:
        return None
    if isinstance(text, (int, float)):
        return float(text)
    text = str(text)
    if "no data" in text:
        return None
    match = NUMBER.search(text)
    return float(match.group(0)) if match else None


def category(symbol, z):
    if symbol in DIATOMIC_NONMETALS:
        return "diatomic nonmetal"
    if symbol in POLYATOMIC_NONMETALS:
        return "polyatomic nonmetal"
    if symbol in NOBLE_GASES:
        return "noble gas"
    if symbol in METALLOIDS:
        return "metalloid"
    if symbol in POST_TRANSITION_METALS:
        return "post-transition metal"
    if 57 <= z <= 71:
        return "lanthanide"
    if 89 <= z <= 103:
        return "actinide"
    element = PymatgenElement(symbol)
    if element.is_alkali:
        return "alkali metal"
    if element.is_alkaline:
        return "alkaline earth metal"
    if element.is_transition_metal:
        return "transition metal"
    return None


def state(z, melting, boiling):
    if z >= ARTIFICIAL_FROM or z in (43, 61):
        return "Artificial"
    if boiling is not None and boiling < 298.15:
        return "Gas"
    if melting is not None and melting > 298.15:
        return "Solid"
    return None  # liquids: the table has no such state


def position(z, group, row):
    """Column and row of the usual 18-column layout, lanthanides and actinides in rows 9 and 10."""
    if 57 <= z <= 71:
        return 3 + z - 57, 9
    if 89 <= z <= 103:
        return 3 + z - 89, 10
    return group, row


def isotopes(element):
    natural = [(n, element[n]) for n in element.isotopes if element[n].abundance > 0]
    if natural:
        total = sum(iso.abundance for _, iso in natural)
        return [{"neutronNumber": a - element.number, "isotopicMass": float(iso.mass),
                 "abundance": float(iso.abundance) / total} for a, iso in natural]
    if not element.isotopes:
        return []
    a = min(element.isotopes, key=lambda n: abs(element[n].mass - element.mass))
    return [{"neutronNumber": a - element.number, "isotopicMass": float(element[a].mass), "abundance": 1.0}]


def element_dictionary(element):
    z = element.number
    symbol = element.symbol
    pm = PymatgenElement(symbol)
    data = pm.data
    entry = {
        "name": data.get("Name", element.name.capitalize()),
        "symbol": symbol,
        "atomicNumber": z,
        "atomicWeight": float(element.mass),
    }
    cat = category(symbol, z)
    if cat:
        entry["category"] = cat
    melting = leading_number(data.get("Melting point"))
    boiling = leading_number(data.get("Boiling point"))
    matter = state(z, melting, boiling)
    if matter:
        entry["state"] = matter
    entry["radioactive"] = z in (43, 61) or z >= 84
    column, row = position(z, pm.group, pm.row)
    entry["group"] = pm.group
    entry["horizPos"] = column
    entry["vertPos"] = row
    energies = data.get("Ionization energies") or []
    keys = ["ionisationEnergy", "ionisationEnergySecond", "ionisationEnergyThird"]
    for key, value in zip(keys, energies):
        if value is not None and math.isfinite(value):
            entry[key] = round(value * KJ_PER_MOL_PER_EV, 4)
    entry["isotopes"] = isotopes(element)
    if "Electronic structure" in data:
        entry["electronConfiguration"] = re.sub("</*sup>", "", data["Electronic structure"]).replace(".", " ")
    electronegativity = data.get("X")
    if isinstance(electronegativity, (int, float)) and math.isfinite(electronegativity):
        entry["electronegativity"] = float(electronegativity)
    states = data.get("Oxidation states") or data.get("Common oxidation states")
    if states:
        entry["oxidationStates"] = [int(s) for s in states]
    if melting is not None:
        entry["meltingPoint"] = melting
    if boiling is not None:
        entry["boilingPoint"] = boiling
    density = leading_number(data.get("Density of solid"))
    if density is not None:
        entry["density"] = density
    # The text ends in its unit "10<sup>-8</sup> &Omega; m", whose 10 is no value ("high 10<sup>-8</sup> ...").
    resistivity_text = data.get("Electrical resistivity")
    resistivity = leading_number(str(resistivity_text).split("10<sup>-8</sup>")[0]) if resistivity_text else None
    if resistivity is not None and "&gt;" not in str(resistivity_text):
        entry["resistivity"] = resistivity * 1e-8  # the table gives units of 10^-8 Ω m
    mohs = leading_number(data.get("Mineral hardness"))
    if mohs is not None:
        entry["mohsHardness"] = mohs
    for key, source in (("brinellHardness", "Brinell hardness"), ("vickersHardness", "Vickers hardness")):
        value = leading_number(data.get(source))
        if value is not None:
            entry[key] = [value]  # MN m^-2 = MPa
    for key, source in (("speedOfSound", "Velocity of sound"), ("youngModulus", "Youngs modulus"),
                        ("bulkModulus", "Bulk modulus"), ("shearModulus", "Rigidity modulus"),
                        ("poissonRatio", "Poissons ratio")):
        value = leading_number(data.get(source))
        if value is not None:
            entry[key] = value
    structure = getattr(element, "crystal_structure", None)
    if structure and structure.get("symmetry") in CRYSTAL_STRUCTURES:
        entry["crystalStructure"] = CRYSTAL_STRUCTURES[structure["symmetry"]]
    return entry


def main():
    output = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources" / "Elements.plist"
    elements = [element_dictionary(el) for el in periodictable.elements if el.number >= 1]
    with open(output, "wb") as stream:
        plistlib.dump(elements, stream, fmt=plistlib.FMT_XML, sort_keys=True)
    print(f"wrote {len(elements)} elements to {output}")


if __name__ == "__main__":
    main()
