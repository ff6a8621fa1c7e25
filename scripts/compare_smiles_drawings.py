#!/usr/bin/python3
"""Holds the structure drawer against RDKit on the molecules of Debian's rdkit-data.

Collects the SMILES texts of the rdkit-data files (NCI, ChEMBL and PubChem samples), has the
drawer's test executable write its drawings (SmilesLayoutDump), and compares molecule by
molecule with RDKit: acceptance, ring counts against RDKit's smallest set of smallest rings,
the labels read back from the runs the drawing writes as a chemist reads them (the formula and
charge of every shown atom with the groups condensed into its label, against the text as RDKit
reads it less the hydrogens drawn as atoms of their own, so that each hydrogen is drawn once; a
carbon drawn without a label must be a plain carbon whose bonds leave its hydrogens, and a carbon
stereocentre has no label of its own), the label boxes as the painter sets them (none overlaps
another, and the parts of a salt stand apart), the stereocentres and double bonds read back from the drawn coordinates and wedges, and the
share of drawings with clashes (atoms closer than 0.3 bond lengths, or bonds that cross), beside
RDKit's own depictions of the same molecules.

    compare_smiles_drawings.py <SmilesDrawerTests> [--limit N | --corpus FILE] [--hydrogens] [--check] [--problems N]
                               [--records FILE]

With --hydrogens the drawings show every hydrogen atom (the view's switch), else they hide them
as the view does by default. With --records it writes a line of JSON per drawing compared: its
time, drawn atoms closer than a tenth of a bond, atoms within a tenth or 0.15 of a bond not
their own, atoms inside rings not their own, its crossings, atoms in a straight line between two of their bonds (sp
centres and metals apart), the same figures of RDKit's drawing,
the configured double bonds and stereocentres with those drawn as the text gives them, RDKit's
time to read and lay out the text, a digest of the drawing (its places, bonds, rings and labels,
the same only where the drawing is) and its problems.

With --check it exits non-zero when the drawer refuses a text RDKit reads, finds other rings
than the smallest set (or that and the envelope of each bridged system), draws a stereocentre or a
double bond against the text or with any neighbour of its ends in line with it (within 5°) or on
the side of the other neighbour of its end, which shows neither E nor Z
(those inside rings, and those of molecules with bridged systems, are also counted apart), shows a label other than
the text's, draws two atoms on one point (within a tenth of a bond), paints labels over each other (outside drawings with clashes, counted apart) or parts of a salt into each other, or has more drawings with clashes than RDKit's own depictions; and when more
drawings than UNAVOIDABLE allows have a bond through a label or a charge on a bond (outside drawings
with clashes), an atom beside a bond not its own (within 0.15 bond lengths), an atom inside a ring
not its own (a bridged system's own atoms apart) or more crossing bonds than RDKit's depiction of
the text, or more stereocentres are drawn straight.
"""

import csv
import glob
import gzip
import hashlib
import json
import math
import os
import pickle
import sqlite3
import subprocess
import sys
import tempfile
import time

from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem, rdDepictor

RDLogger.DisableLog("rdApp.*")

DATA = "/usr/share/RDKit"

# What the drawer cannot yet avoid on rdkit-data, with hydrogens hidden and shown: --check fails
# above these. Bonds through labels: the Mn and Cu complexes whose N and NH labels crowd round the
# metal, amphotericin's labels packed in its large ring, the chlorinated norbornene whose flat
# cage puts two of its Cl labels inside it and, with hydrogens shown, an NH between a fused ring's
# drawn stereo hydrogens, crowded on every side.
# Atoms inside rings not their own: rifamycin's core, whose sides facing the loop of its chain all
# carry substituents, and a bisindole alkaloid; more crossings than RDKit's drawing: a
# bicyclo[3.3.1] ether each of whose three bridges carries a substituent, so that the one drawn
# within has its substituent across a bond or inside a ring (RDKit's drawing puts it inside the
# ring).
UNAVOIDABLE = {
    False: dict(bond_through_label_molecules=4, charge_on_bond_molecules=0, straight_centres=0,
                atom_on_bond_molecules=0, atom_in_ring_molecules=2, more_crossings_than_rdkit=1),
    True: dict(bond_through_label_molecules=5, charge_on_bond_molecules=0, straight_centres=0,
               atom_on_bond_molecules=0, atom_in_ring_molecules=2, more_crossings_than_rdkit=1),
}


def corpus(limit=None):
    texts = []

    def add(smiles):
        if smiles and " " not in smiles and len(smiles) <= 2000:
            texts.append(smiles)

    for path in sorted(glob.glob(DATA + "/**/*.smi", recursive=True)):
        with open(path, errors="replace") as f:
            for line in f:
                fields = line.split()
                if fields and not fields[0].lower().startswith("smiles"):
                    add(fields[0])
    for path in sorted(glob.glob(DATA + "/**/*.csv", recursive=True)):
        with open(path, errors="replace", newline="") as f:
            reader = csv.reader(f)
            header = next(reader, None)
            if not header:
                continue
            columns = [i for i, name in enumerate(header) if "smiles" in name.lower()]
            for row in reader:
                for i in columns:
                    if i < len(row):
                        add(row[i])
    for path in sorted(glob.glob(DATA + "/**/*.sdf", recursive=True)):
        for mol in Chem.SDMolSupplier(path):
            if mol is not None:
                add(Chem.MolToSmiles(mol))
    # The other tables of texts (tab, comma or blank separated): every field RDKit reads as SMILES.
    skipped = ("readme", "cmakelists", "license", "licence", "requirements")
    for path in sorted(glob.glob(DATA + "/**/*.txt", recursive=True) + glob.glob(DATA + "/**/*.tsv", recursive=True)
                       + glob.glob(DATA + "/**/*_out", recursive=True)):
        if any(word in os.path.basename(path).lower() for word in skipped):
            continue
        with open(path, errors="replace") as f:
            for line in f:
                for field in line.replace(",", " ").split():
                    # RDKit also reads SMARTS-like atoms ("[#6]", "~"), which are no SMILES.
                    if len(field) > 1 and "[#" not in field and "~" not in field and Chem.MolFromSmiles(field):
                        add(field)
    for path in sorted(glob.glob(DATA + "/**/*.mol", recursive=True)):
        mol = Chem.MolFromMolFile(path)
        if mol is not None:
            add(Chem.MolToSmiles(mol))
    # The molecules kept as pickles and in the test databases.
    for path in sorted(glob.glob(DATA + "/**/*.pkl.gz", recursive=True)):
        with gzip.open(path) as f:
            try:
                while True:
                    item = pickle.load(f)
                    for mol in item if isinstance(item, (list, tuple)) else [item]:
                        if isinstance(mol, Chem.Mol):
                            add(Chem.MolToSmiles(mol))
            except Exception:
                pass
    for path in sorted(glob.glob(DATA + "/**/*.sqlt", recursive=True)):
        try:
            db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
            for (table,) in db.execute("select name from sqlite_master where type='table'"):
                columns = [row[1] for row in db.execute(f'pragma table_info("{table}")')]
                for column in columns:
                    if "smi" in column.lower():
                        for (value,) in db.execute(f'select "{column}" from "{table}"'):
                            if isinstance(value, str):
                                add(value)
            db.close()
        except sqlite3.Error:
            pass
    unique = list(dict.fromkeys(texts))
    return unique[:limit] if limit else unique


def parsed(smiles):
    params = Chem.SmilesParserParams()
    params.removeHs = False
    return Chem.MolFromSmiles(smiles, params)


def bridged_systems(mol):
    """The ring systems in which two rings share more than two atoms or an atom lies in more than
    two rings (each may add the envelope ring of a bridged system)."""
    rings = [set(r) for r in mol.GetRingInfo().AtomRings()]
    system = list(range(len(rings)))

    def root(i):
        while system[i] != i:
            i = system[i]
        return i

    bridged = set()
    for i in range(len(rings)):
        for j in range(i + 1, len(rings)):
            shared = len(rings[i] & rings[j])
            if shared:
                system[root(j)] = root(i)
    for i in range(len(rings)):
        for j in range(i + 1, len(rings)):
            if len(rings[i] & rings[j]) > 2:
                bridged.add(root(i))
        # The drawer also merges a system with an atom in more than two rings (peri-fused rings,
        # metallocenes).
        if any(sum(1 for ring in rings if atom in ring) > 2 for atom in rings[i]):
            bridged.add(root(i))
    return len(bridged)


def as_written(smiles):
    """The text's atoms with the charges as written: sanitising would turn OCl(=O)(=O)=O into
    [Cl+3] with three [O-]. Hydrogens are counted all the same."""
    params = Chem.SmilesParserParams()
    params.removeHs = False
    params.sanitize = False
    mol = Chem.MolFromSmiles(smiles, params)
    if mol is None:
        return None
    mol.UpdatePropertyCache(strict=False)
    return mol


def stereo_of(mol):
    Chem.AssignStereochemistry(mol, cleanIt=True, force=True)
    centres = {a.GetIdx(): a.GetProp("_CIPCode") for a in mol.GetAtoms() if a.HasProp("_CIPCode")}
    bonds = {}
    for b in mol.GetBonds():
        if b.GetStereo() in (Chem.BondStereo.STEREOE, Chem.BondStereo.STEREOZ):
            bonds[b.GetIdx()] = (tuple(b.GetStereoAtoms()), b.GetStereo() == Chem.BondStereo.STEREOZ)
    return centres, bonds


def side(p, a, b):
    return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])


def neighbours_on_their_sides(mol, coords, a, b, s0, s1, cis, drawn):
    """Whether each drawn neighbour of a and b lies on the side RDKit's reading of the text gives
    it, at least 5° off the bond's line, measured at the end it is bonded to. A hydrogen folded
    into its atom's label has no place of its own: the others are read against each other."""
    least = math.sin(math.radians(5))
    if s0 not in (n.GetIdx() for n in mol.GetAtomWithIdx(a).GetNeighbors()):
        s0, s1 = s1, s0
    # +1 for a neighbour on s0's side of the bond, -1 for one across.
    wanted = {}
    for end, other, reference, sign in ((a, b, s0, 1), (b, a, s1, 1 if cis else -1)):
        for n in mol.GetAtomWithIdx(end).GetNeighbors():
            if n.GetIdx() != other and n.GetIdx() in drawn:
                wanted[(end, n.GetIdx())] = sign if n.GetIdx() == reference else -sign
    signs = set()
    for (end, n), sign in wanted.items():
        other = b if end == a else a
        pe, po, pn = coords[end], coords[other], coords[n]
        length = math.dist(pe, po) * math.dist(pe, pn)
        if not length or abs(side(pn, pe, po)) / length < least:
            return False
        signs.add((side(pn, coords[a], coords[b]) > 0) == (sign > 0))
    return len(signs) <= 1


def drawn_stereo(mol, coords, wedges):
    """The CIP labels RDKit reads from 2D coordinates and wedges (centre, other, 'up'/'down')."""
    rw = Chem.RWMol(mol)
    for centre, other, _ in wedges:
        bond = rw.GetBondBetweenAtoms(centre, other)
        if bond is not None and bond.GetBeginAtomIdx() != centre:
            kind = bond.GetBondType()
            rw.RemoveBond(centre, other)
            rw.AddBond(centre, other, kind)
    conf = Chem.Conformer(rw.GetNumAtoms())
    for i, (x, y) in enumerate(coords):
        conf.SetAtomPosition(i, (x, y, 0.0))
    rw.RemoveAllConformers()
    rw.AddConformer(conf, assignId=True)
    for bond in rw.GetBonds():
        bond.SetBondDir(Chem.BondDir.NONE)
    for centre, other, kind in wedges:
        bond = rw.GetBondBetweenAtoms(centre, other)
        if bond is not None:
            bond.SetBondDir(Chem.BondDir.BEGINWEDGE if kind == "up" else Chem.BondDir.BEGINDASH)
    mol2 = rw.GetMol()
    for atom in mol2.GetAtoms():
        atom.SetChiralTag(Chem.ChiralType.CHI_UNSPECIFIED)
    try:
        mol2.UpdatePropertyCache(strict=False)
        Chem.AssignChiralTypesFromBondDirs(mol2)
        Chem.AssignStereochemistry(mol2, cleanIt=True, force=True)
    except Exception:
        return {}
    return {a.GetIdx(): a.GetProp("_CIPCode") for a in mol2.GetAtoms() if a.HasProp("_CIPCode")}


def clashes(coords, bonds, bond_length):
    """Whether two atoms lie closer than 0.3 bond lengths or two bonds without a common atom cross."""
    limit = (0.3 * bond_length) ** 2
    n = len(coords)
    for i in range(n):
        for j in range(i + 1, n):
            dx, dy = coords[i][0] - coords[j][0], coords[i][1] - coords[j][1]
            if dx * dx + dy * dy < limit:
                return "close atoms"
    for k in range(len(bonds)):
        a, b = bonds[k]
        for l in range(k + 1, len(bonds)):
            c, d = bonds[l]
            if len({a, b, c, d}) < 4:
                continue
            pa, pb, pc, pd = coords[a], coords[b], coords[c], coords[d]
            if (side(pc, pa, pb) * side(pd, pa, pb) < 0) and (side(pa, pc, pd) * side(pb, pc, pd) < 0):
                return "crossing bonds"
    return None


def crossings(coords, bonds):
    """The pairs of bonds without a common atom that cross."""
    count = 0
    for k in range(len(bonds)):
        a, b = bonds[k]
        for l in range(k + 1, len(bonds)):
            c, d = bonds[l]
            if len({a, b, c, d}) < 4:
                continue
            pa, pb, pc, pd = coords[a], coords[b], coords[c], coords[d]
            if (side(pc, pa, pb) * side(pd, pa, pb) < 0) and (side(pa, pc, pd) * side(pb, pc, pd) < 0):
                count += 1
    return count


def atoms_on_bonds(coords, bonds, bond_length):
    """The (atom, bond) pairs where an atom lies on or beside a bond not its own, within 0.15 bond lengths
    of its line between the ends: there it reads as part of the bond."""
    limit = 0.15 * bond_length
    found = []
    for n, (a, b) in enumerate(bonds):
        pa, pb = coords[a], coords[b]
        dx, dy = pb[0] - pa[0], pb[1] - pa[1]
        length2 = dx * dx + dy * dy
        if length2 == 0:
            continue
        for k, p in enumerate(coords):
            if k in (a, b):
                continue
            t = ((p[0] - pa[0]) * dx + (p[1] - pa[1]) * dy) / length2
            if t <= 0 or t >= 1:
                continue
            qx, qy = pa[0] + t * dx - p[0], pa[1] + t * dy - p[1]
            if qx * qx + qy * qy < limit * limit:
                found.append((k, n))
    return found


def atoms_in_rings(coords, rings, members):
    """The (atom, ring) pairs where an atom not of the ring lies inside the ring's polygon. `members`
    are the atoms compared (those drawn). A cage drawn flat has atoms of its own inside its rings
    by its nature: atoms of the ring's bridged system are passed over."""
    sets = [set(r) for r in rings]
    system = list(range(len(rings)))

    def root(i):
        while system[i] != i:
            i = system[i]
        return i

    for i in range(len(rings)):
        for j in range(i + 1, len(rings)):
            if sets[i] & sets[j]:
                system[root(j)] = root(i)
    bridged = set()
    for i in range(len(rings)):
        for j in range(i + 1, len(rings)):
            if len(sets[i] & sets[j]) > 2:
                bridged.add(root(i))
        if any(sum(1 for ring in sets if atom in ring) > 2 for atom in sets[i]):
            bridged.add(root(i))
    found = []
    for r, ring in enumerate(rings):
        polygon = [coords[i] for i in ring]
        ring_set = set(ring)
        own = set()
        if root(r) in bridged:
            for q in range(len(rings)):
                if root(q) == root(r):
                    own |= sets[q]
        for k in members:
            if k in ring_set or k in own:
                continue
            x, y = coords[k]
            inside = False
            for i in range(len(polygon)):
                (x1, y1), (x2, y2) = polygon[i], polygon[i - 1]
                if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                    inside = not inside
            if inside:
                found.append((k, r))
    return found


def charge_of(text):
    """"+", "2-" ... as an integer; None for a text that is no charge."""
    if not text or text[-1] not in "+-":
        return None
    magnitude = int(text[:-1]) if text[:-1] else 1
    return magnitude if text[-1] == "+" else -magnitude


def is_number(text):
    return text is not None and text.isdigit()


def read_formula(label):
    """What a label shows, read as a chemist reads it whatever its side: ({(element, isotope): n},
    charge), or None when its runs make no formula. Plain runs are symbols and parentheses, a
    lowered count multiplies the symbol or group before it, a raised number is the isotope of the
    symbol after it, a raised sign a charge of the whole label."""
    runs = [(run[0], run[1]) for line in label["lines"] for run in line]
    charge = 0
    stack = [{}]
    last = None  # the unit a count would multiply
    isotope = 0
    for text, kind in runs:
        if kind == "m":
            if charge_of(text) is not None:
                charge += charge_of(text)
            elif is_number(text):
                isotope = int(text)
            else:
                return None
            continue
        if kind == "c":
            if not is_number(text) or last is None:
                return None
            for key, n in last.items():
                stack[-1][key] = stack[-1].get(key, 0) + n * (int(text) - 1)
            last = None
            continue
        if text == "(":
            stack.append({})
            last = None
        elif text == ")":
            if len(stack) < 2:
                return None
            group = stack.pop()
            for key, n in group.items():
                stack[-1][key] = stack[-1].get(key, 0) + n
            last = group
        elif text == "*" or (text[:1].isupper() and (len(text) == 1 or text[1:].islower()) and len(text) <= 2):
            key = (text, isotope)
            stack[-1][key] = stack[-1].get(key, 0) + 1
            last = {key: 1}
            isotope = 0
        else:
            return None
    if len(stack) != 1:
        return None
    return {k: n for k, n in stack[0].items() if n}, charge


def label_problems(mol, layout, ours_of):
    """The atoms whose drawing shows another formula or charge than the text gives them and the
    hydrogens drawn as atoms leave to their labels, and the stereocentres labelled for no reason:
    (atom index, what the text says, what the drawing says)."""
    atoms = layout["atoms"]
    problems = []
    hidden = lambda k: not atoms[k][2]
    drawn_hydrogens = {}
    for b in layout["bonds"]:
        if b[2] == "No Bond":
            continue
        for h, other in ((b[0], b[1]), (b[1], b[0])):
            if atoms[h][0] == "H" and atoms[h][1] and atoms[h][2]:
                drawn_hydrogens[other] = drawn_hydrogens.get(other, 0) + 1

    def own(atom):
        """The atom with the hydrogens its label must show: its own, less those the graph drew as
        atoms beside it, and its hydrogen atoms of the text that the drawing hides."""
        formula = {}
        def add(key, n=1):
            formula[key] = formula.get(key, 0) + n
        add((atom.GetSymbol(), atom.GetIsotope()))
        k = ours_of[atom.GetIdx()]
        plain = atom.GetTotalNumHs(includeNeighbors=False) - drawn_hydrogens.get(k, 0)
        for n in atom.GetNeighbors():
            if n.GetAtomicNum() == 1 and hidden(ours_of[n.GetIdx()]):
                if n.GetIsotope():
                    add(("H", n.GetIsotope()))
                else:
                    plain += 1
        if plain:
            add(("H", 0), plain)
        return formula, atom.GetFormalCharge()

    for atom in mol.GetAtoms():
        k = ours_of[atom.GetIdx()]
        if hidden(k):
            continue
        label = atoms[k][5] if len(atoms[k]) > 5 else None
        formula, charge = own(atom)
        if label is None:
            # A skeleton carbon: carbon, no charge or isotope, its hydrogens what its bonds leave.
            if not (formula.get(("C", 0)) == 1 and charge == 0 and all(key in (("C", 0), ("H", 0)) for key in formula)
                    and atom.GetTotalValence() == 4 and atom.GetNumRadicalElectrons() == 0):
                problems.append((atom.GetIdx(), (formula, charge), "no label"))
            continue
        # The condensed neighbours: hidden atoms other than hydrogen, with their hydrogens.
        for n in atom.GetNeighbors():
            if n.GetAtomicNum() != 1 and hidden(ours_of[n.GetIdx()]):
                group, group_charge = own(n)
                for key, count in group.items():
                    formula[key] = formula.get(key, 0) + count
                charge += group_charge
        read = read_formula(label)
        if read is None:
            problems.append((atom.GetIdx(), (formula, charge), f"unreadable {label}"))
            continue
        if read != (formula, charge):
            problems.append((atom.GetIdx(), (formula, charge), read))
        # A carbon stereocentre reads as any carbon: no label of its own unless it is charged,
        # an isotope, or the end of a triple bond.
        if (atom.GetSymbol() == "C" and atom.GetChiralTag() != Chem.ChiralType.CHI_UNSPECIFIED and charge == 0
                and not atom.GetIsotope() and not any(key[0] != "C" and key != ("H", 0) for key in formula)
                and atom.GetDegree() > 1 and not any(b.GetBondType() == Chem.BondType.TRIPLE for b in atom.GetBonds())):
            problems.append((atom.GetIdx(), "a carbon stereocentre", f"labelled {read}"))
    # No atom other than a hydrogen may vanish without a label that shows it.
    for atom in mol.GetAtoms():
        k = ours_of[atom.GetIdx()]
        if hidden(k) and atom.GetAtomicNum() != 1:
            if not any(not hidden(ours_of[n.GetIdx()]) and atoms[ours_of[n.GetIdx()]][5] for n in atom.GetNeighbors()):
                problems.append((atom.GetIdx(), own(atom), "vanished"))
    return problems


def painted_problems(layout):
    """Painted label boxes that overlap, and parts of a salt whose atoms and labels touch."""
    atoms = layout["atoms"]
    boxes = [(k, a[6]["box"]) for k, a in enumerate(atoms) if len(a) > 6 and a[6] and None not in a[6]["box"]]

    def meet(a, b, margin=0.0):
        return (a[0] < b[0] + b[2] + margin and b[0] < a[0] + a[2] + margin
                and a[1] < b[1] + b[3] + margin and b[1] < a[1] + a[3] + margin)

    overlaps = [(i, j) for x, (i, a) in enumerate(boxes) for (j, b) in boxes[x + 1:] if meet(a, b)]
    # The parts: atoms joined by bonds but the dot.
    part = list(range(len(atoms)))

    def root(i):
        while part[i] != i:
            part[i] = part[part[i]]
            i = part[i]
        return i

    for b in layout["bonds"]:
        if b[2] != "No Bond":
            part[root(b[0])] = root(b[1])
    extents = {}
    for k, a in enumerate(atoms):
        if not a[2] or a[3] is None or a[4] is None:
            continue
        pieces = [(a[3], a[4], 0, 0)] + ([tuple(a[6]["box"])] if len(a) > 6 and a[6] else [])
        for x, y, w, h in pieces:
            e = extents.setdefault(root(k), [x, y, x + w, y + h])
            e[0], e[1], e[2], e[3] = min(e[0], x), min(e[1], y), max(e[2], x + w), max(e[3], y + h)
    rects = [(r, (e[0], e[1], e[2] - e[0], e[3] - e[1])) for r, e in extents.items()]
    touching = [(r, q) for x, (r, a) in enumerate(rects) for (q, b) in rects[x + 1:] if meet(a, b, 1.0)]
    return overlaps, touching


def is_charge_run(text):
    return bool(text) and text[-1] in "+-" and (text[:-1] == "" or text[:-1].isdigit())


def bonds_through_labels(layout):
    """The glyph runs of labels that a drawn bond strikes: (bond, atom of the label, run text). A
    bond is painted from the edge of the disc its end atoms' labels clear to the other end's; a
    run's ink box less half a pixel all round counts, so that a bond grazing a glyph's corner
    does not, and a run of a bond's own label on ground the label clears (its symbol, its mass
    number) does not either."""
    atoms = layout["atoms"]
    labelled = {k: a[6] for k, a in enumerate(atoms) if len(a) > 6 and a[6] and a[6].get("runs")}
    struck = []
    for n, b in enumerate(layout["bonds"]):
        i, j = b[0], b[1]
        if b[2] == "No Bond" or not atoms[i][2] or not atoms[j][2]:
            continue
        p, q = (atoms[i][3], atoms[i][4]), (atoms[j][3], atoms[j][4])
        length = ((q[0] - p[0]) ** 2 + (q[1] - p[1]) ** 2) ** 0.5
        if length == 0:
            continue
        t0 = labelled[i]["disc"] / length if i in labelled else 0.0
        t1 = 1.0 - (labelled[j]["disc"] / length if j in labelled else 0.0)
        if t0 >= t1:
            continue
        for k, painted in labelled.items():
            for text, x, y, w, h in painted["runs"]:
                if None in (x, y, w, h) or w < 1.0 or h < 1.0:
                    continue
                # A bond's own label clears the ground under its symbol and mass number.
                if k in (i, j) and not is_charge_run(text) and any(
                        (x + w / 2 - cx) ** 2 + (y + h / 2 - cy) ** 2 < r * r for cx, cy, r in painted.get("cleared", [])):
                    continue
                # Liang-Barsky: the part of the visible bond inside the box.
                lo, hi = t0, t1
                d = (q[0] - p[0], q[1] - p[1])
                inside = True
                for delta, start, low, high in ((d[0], p[0], x + 0.5, x + w - 0.5), (d[1], p[1], y + 0.5, y + h - 0.5)):
                    if abs(delta) < 1e-12:
                        if start <= low or start >= high:
                            inside = False
                        continue
                    a, c = (low - start) / delta, (high - start) / delta
                    lo, hi = max(lo, min(a, c)), min(hi, max(a, c))
                if inside and lo < hi:
                    struck.append((n, k, text))
    return struck


def straight_centres(mol, coords, centres, drawn):
    """The stereocentres whose drawn bonds leave a straight or reflex angle (175 degrees or more)
    between two neighbours: from such a centre the wedges read no hand for sure."""
    import math
    found = []
    for c in centres:
        if c not in drawn:
            continue
        angles = sorted(math.atan2(coords[n][1] - coords[c][1], coords[n][0] - coords[c][0])
                        for n in (a.GetIdx() for a in mol.GetAtomWithIdx(c).GetNeighbors()) if n in drawn)
        if len(angles) < 3:
            continue
        gaps = [angles[k + 1] - angles[k] for k in range(len(angles) - 1)] + [angles[0] + 2 * math.pi - angles[-1]]
        if max(gaps) >= math.radians(175):
            found.append(c)
    return found


# The elements that are no metal: a metal's bonds may stand in a line (a linear complex) by nature.
NON_METALS = {"H", "He", "B", "C", "N", "O", "F", "Ne", "Si", "P", "S", "Cl", "Ar", "Ge", "As", "Se", "Br", "Kr",
              "Sb", "Te", "I", "Xe", "At", "Rn"}


def atoms_in_straight_lines(mol, coords, bonds, atom_of):
    """The drawn atoms two of whose bonds stand within 10 degrees of a straight line: an atom
    between two bonds in line reads as part of one longer bond and is not seen. `bonds` are pairs
    of indices into `coords`, `atom_of` maps those to the atoms of `mol`. An sp centre (a triple
    bond, two double bonds) is drawn straight by rule, and so may a metal and a bond to one."""
    least = math.cos(math.radians(170))
    neighbours = {}
    for a, b in bonds:
        neighbours.setdefault(a, []).append(b)
        neighbours.setdefault(b, []).append(a)
    metal = lambda k: mol.GetAtomWithIdx(atom_of[k]).GetSymbol() not in NON_METALS
    found = []
    for k, bonded in neighbours.items():
        if len(bonded) < 2 or metal(k):
            continue
        atom = mol.GetAtomWithIdx(atom_of[k])
        orders = [b.GetBondType() for b in atom.GetBonds()]
        if Chem.BondType.TRIPLE in orders or orders.count(Chem.BondType.DOUBLE) >= 2:
            continue
        ends = [n for n in bonded if not metal(n)]
        straight = False
        for x in range(len(ends)):
            for y in range(x + 1, len(ends)):
                u = (coords[ends[x]][0] - coords[k][0], coords[ends[x]][1] - coords[k][1])
                v = (coords[ends[y]][0] - coords[k][0], coords[ends[y]][1] - coords[k][1])
                lengths = math.hypot(*u) * math.hypot(*v)
                straight = straight or (lengths > 0 and (u[0] * v[0] + u[1] * v[1]) / lengths <= least)
        if straight:
            found.append(atom_of[k])
    return found


def rdkit_depiction(mol):
    depicted = Chem.Mol(mol)
    rdDepictor.Compute2DCoords(depicted)
    conf = depicted.GetConformer()
    coords = [(conf.GetAtomPosition(i).x, conf.GetAtomPosition(i).y) for i in range(depicted.GetNumAtoms())]
    Chem.WedgeMolBonds(depicted, conf)
    wedges = []
    for b in depicted.GetBonds():
        if b.GetBondDir() in (Chem.BondDir.BEGINWEDGE, Chem.BondDir.BEGINDASH):
            wedges.append((b.GetBeginAtomIdx(), b.GetEndAtomIdx(), "up" if b.GetBondDir() == Chem.BondDir.BEGINWEDGE else "down"))
    return coords, wedges


def main():
    args = sys.argv[1:]
    if not args:
        print(__doc__)
        return 2
    executable = args[0]
    limit = int(args[args.index("--limit") + 1]) if "--limit" in args else None
    check = "--check" in args
    if "--corpus" in args:
        with open(args[args.index("--corpus") + 1]) as f:
            texts = [line.strip() for line in f if line.strip()]
    else:
        texts = corpus(limit)
    with tempfile.TemporaryDirectory() as folder:
        corpus_file = os.path.join(folder, "corpus.smi")
        layouts_file = os.path.join(folder, "layouts.jsonl")
        with open(corpus_file, "w") as f:
            f.write("\n".join(texts) + "\n")
        env = dict(os.environ, VELO_SMILES_CORPUS=corpus_file, VELO_SMILES_LAYOUTS=layouts_file, QT_QPA_PLATFORM="offscreen")
        if "--hydrogens" in args:
            env["VELO_SMILES_HYDROGENS"] = "1"
        subprocess.run([executable, "--gtest_filter=SmilesLayoutDump.*"], env=env, check=True, stdout=subprocess.DEVNULL)
        with open(layouts_file) as f:
            layouts = [json.loads(line) for line in f]

    figures = dict(texts=len(texts), rdkit_reads=0, both_read=0, we_refuse=0, we_only=0, ring_equal=0, ring_envelope=0,
                   ring_other=0, centres=0, centres_ok=0, centre_molecules=0, centre_molecules_ok=0, rdkit_centres_ok=0,
                   double_bonds=0, double_bonds_ok=0, bridged_double_bonds=0, bridged_double_bonds_ok=0, label_atoms=0, label_atoms_wrong=0, label_molecules_wrong=0,
                   no_position=0, ring_double_bonds_missed=0, our_clashes=0, rdkit_clashes=0, compared=0,
                   bridged_compared=0, bridged_our_clashes=0, bridged_rdkit_clashes=0, label_overlap_molecules=0,
                   label_overlap_in_clashes=0,
                   salt_texts=0, salts_touching=0, straight_centres=0, bond_through_label_molecules=0,
                   bond_through_label_in_clashes=0, charge_on_bond_molecules=0, atoms_on_one_point_molecules=0,
                   atom_on_bond_molecules=0, rdkit_atom_on_bond_molecules=0, atom_in_ring_molecules=0,
                   rdkit_atom_in_ring_molecules=0, more_crossings_than_rdkit=0, our_crossings=0, rdkit_crossings=0,
                   our_time=0.0)
    problems = []
    clash_list = []
    records = []
    for smiles, layout in zip(texts, layouts):
        mol = parsed(smiles)
        if mol is None:
            if layout["ok"]:
                figures["we_only"] += 1
            continue
        figures["rdkit_reads"] += 1
        if not layout["ok"]:
            figures["we_refuse"] += 1
            problems.append(("refused", smiles, layout["error"]))
            continue
        figures["both_read"] += 1
        figures["our_time"] += layout["seconds"]
        atoms = [a for a in layout["atoms"] if not a[1]]
        index = [i for i, a in enumerate(layout["atoms"]) if not a[1]]
        if len(atoms) != mol.GetNumAtoms():
            problems.append(("atom count", smiles, f"{len(atoms)} vs {mol.GetNumAtoms()}"))
            continue
        ours = {v: k for k, v in enumerate(index)}
        # A bracket hydrogen drawn beside its stereocentre becomes an atom of RDKit's molecule too.
        parent_of = {}
        for b in layout["bonds"]:
            for h, other in ((b[0], b[1]), (b[1], b[0])):
                if layout["atoms"][h][1] and layout["atoms"][h][2] and other in ours:
                    parent_of[h] = ours[other]
        heavy_mol = mol
        if parent_of:
            mol = Chem.AddHs(mol, onlyOnAtoms=tuple(sorted(set(parent_of.values()))))
            next_index = heavy_mol.GetNumAtoms()
            for h in sorted(parent_of, key=lambda h: (parent_of[h], h)):
                ours[h] = next_index
                atoms.append(layout["atoms"][h])
                next_index += 1
            if len(atoms) != mol.GetNumAtoms():
                problems.append(("hydrogens", smiles, f"{len(atoms)} vs {mol.GetNumAtoms()}"))
                continue
        if any(a[3] is None or a[4] is None for a in atoms):
            figures["no_position"] += 1
            problems.append(("no position", smiles, ""))
            continue
        coords = [(a[3], -a[4]) for a in atoms]

        # The labels read back, atom by atom, against the text as RDKit reads it.
        figures["label_atoms"] += heavy_mol.GetNumAtoms()
        wrong = label_problems(as_written(smiles) or heavy_mol, layout, {i: index[i] for i in range(len(index))})
        if wrong:
            figures["label_molecules_wrong"] += 1
            figures["label_atoms_wrong"] += len(wrong)
            problems.append(("label", smiles, "; ".join(f"atom {i}: text {w}, drawn {g}" for i, w, g in wrong[:3])))

        # The labels as painted: no two boxes overlap, and the parts of a salt stand apart.
        overlapping, touching = painted_problems(layout)
        if "." in smiles:
            figures["salt_texts"] += 1
            if touching:
                figures["salts_touching"] += 1
                problems.append(("parts touch", smiles, f"{len(touching)} pairs"))

        sssr = heavy_mol.GetRingInfo().NumRings()
        rings = len(layout["rings"])
        if rings == sssr:
            figures["ring_equal"] += 1
        elif sssr < rings <= sssr + bridged_systems(heavy_mol):
            figures["ring_envelope"] += 1
        else:
            figures["ring_other"] += 1
            problems.append(("rings", smiles, f"{rings} vs {sssr}"))

        centres, double_bonds = stereo_of(Chem.Mol(mol))
        good, bonds_ok = 0, 0
        wedges = [(ours[c], ours[o if s == c else s], w) for s, o, _, w, c in
                  ((b[0], b[1], b[2], b[3], b[4]) for b in layout["bonds"]) if w and c in ours and
                  (o if s == c else s) in ours]
        if centres:
            figures["centre_molecules"] += 1
            read = drawn_stereo(mol, coords, wedges)
            good = sum(1 for a, cip in centres.items() if read.get(a) == cip)
            figures["centres"] += len(centres)
            figures["centres_ok"] += good
            if good == len(centres):
                figures["centre_molecules_ok"] += 1
            else:
                problems.append(("stereocentre", smiles, f"{good} of {len(centres)}"))
            straight = straight_centres(mol, coords, centres, {k for k, a in enumerate(atoms) if a[2]})
            if straight:
                figures["straight_centres"] += len(straight)
                problems.append(("straight stereocentre", smiles, ", ".join(map(str, straight))))
            rd_coords, rd_wedges = rdkit_depiction(heavy_mol)
            rd_read = drawn_stereo(heavy_mol, rd_coords, rd_wedges)
            figures["rdkit_centres_ok"] += sum(1 for a, cip in centres.items() if rd_read.get(a) == cip)
        bridged = bridged_systems(heavy_mol) > 0
        for bond_index, ((s0, s1), cis) in double_bonds.items():
            bond = mol.GetBondWithIdx(bond_index)
            a, b = bond.GetBeginAtomIdx(), bond.GetEndAtomIdx()
            figures["double_bonds"] += 1
            figures["bridged_double_bonds"] += bridged
            # Every neighbour of each end on its side, none within 5° of the bond's line: one in
            # line, or beside the other neighbour of its end, shows neither E nor Z.
            if neighbours_on_their_sides(mol, coords, a, b, s0, s1, cis, {k for k, at in enumerate(atoms) if at[2]}):
                figures["double_bonds_ok"] += 1
                bonds_ok += 1
                figures["bridged_double_bonds_ok"] += bridged
            elif bond.IsInRing():
                figures["ring_double_bonds_missed"] += 1
                problems.append(("double bond in a ring", smiles, f"bond {bond_index}"))
            else:
                problems.append(("double bond", smiles, f"bond {bond_index}"))

        # Clashes among the atoms drawn, bonds between drawn atoms; RDKit's depiction of the heavy atoms.
        drawn = [k for k, a in enumerate(atoms) if a[2]]
        drawn_set = set(drawn)
        our_bonds = [(ours[b[0]], ours[b[1]]) for b in layout["bonds"]
                     if b[0] in ours and b[1] in ours and ours[b[0]] in drawn_set and ours[b[1]] in drawn_set
                     and b[2] != "No Bond"]
        relabel = {k: i for i, k in enumerate(drawn)}
        figures["compared"] += 1
        clash = clashes([coords[k] for k in drawn], [(relabel[a], relabel[b]) for a, b in our_bonds], 30.0)
        # No two drawn atoms on one point: within a tenth of a bond one hides the other.
        on_one_point = [(i, j) for n, i in enumerate(drawn) for j in drawn[n + 1:]
                        if (coords[i][0] - coords[j][0]) ** 2 + (coords[i][1] - coords[j][1]) ** 2 < 3.0 ** 2]
        if on_one_point:
            figures["atoms_on_one_point_molecules"] += 1
            problems.append(("atoms on one point", smiles, ", ".join(f"{i} and {j}" for i, j in on_one_point[:3])))
        # Overlapping labels count against the drawer where its atoms stand clear; in a drawing with
        # a clash they follow from it.
        if overlapping and clash:
            figures["label_overlap_in_clashes"] += 1
        elif overlapping:
            figures["label_overlap_molecules"] += 1
            texts_of = lambda k: layout["atoms"][k][6]["text"]
            problems.append(("labels overlap", smiles, "; ".join(f"{texts_of(i)} and {texts_of(j)}" for i, j in overlapping[:3])))
        # No bond through a label's glyphs, nor through a charge (in a drawing with a clash
        # counted apart, as overlapping labels are).
        struck = bonds_through_labels(layout)
        through = [x for x in struck if not is_charge_run(x[2])]
        if through and clash:
            figures["bond_through_label_in_clashes"] += 1
        elif through:
            figures["bond_through_label_molecules"] += 1
            problems.append(("bond through a label", smiles, "; ".join(f"bond {n} through {t}" for n, _, t in through[:3])))
        if any(is_charge_run(t) for _, _, t in struck):
            figures["charge_on_bond_molecules"] += 1
            problems.append(("charge on a bond", smiles, "; ".join(f"bond {n} through {t}" for n, _, t in struck
                                                                    if is_charge_run(t))))
        figures["bridged_compared"] += bridged
        if clash:
            figures["our_clashes"] += 1
            figures["bridged_our_clashes"] += bridged
            clash_list.append((clash, smiles))
        heavy = Chem.RemoveHs(heavy_mol)
        rd_coords, _ = rdkit_depiction(heavy)
        rd_bonds = [(b.GetBeginAtomIdx(), b.GetEndAtomIdx()) for b in heavy.GetBonds()]
        if clashes(rd_coords, rd_bonds, 1.5):
            figures["rdkit_clashes"] += 1
            figures["bridged_rdkit_clashes"] += bridged

        # Every atom seen: none on a bond not its own, none inside a ring not its own, and no more
        # crossing bonds than RDKit's depiction of the text.
        drawn_coords = [coords[k] for k in drawn]
        drawn_bonds = [(relabel[a], relabel[b]) for a, b in our_bonds]
        on_bonds = atoms_on_bonds(drawn_coords, drawn_bonds, 30.0)
        if on_bonds:
            figures["atom_on_bond_molecules"] += 1
            problems.append(("atom on a bond", smiles, ", ".join(
                f"{drawn[k]} on {drawn[drawn_bonds[n][0]]}-{drawn[drawn_bonds[n][1]]}" for k, n in on_bonds[:3])))
        rd_on_bonds = atoms_on_bonds(rd_coords, rd_bonds, 1.5)
        if rd_on_bonds:
            figures["rdkit_atom_on_bond_molecules"] += 1
        rings_of = [list(r) for r in heavy_mol.GetRingInfo().AtomRings()]
        drawn_rings = [[relabel[i] for i in r] for r in rings_of if all(i in drawn_set for i in r)]
        in_rings = atoms_in_rings(drawn_coords, drawn_rings, range(len(drawn)))
        if in_rings:
            figures["atom_in_ring_molecules"] += 1
            problems.append(("atom in a ring", smiles, ", ".join(f"{drawn[k]} in ring {r}" for k, r in in_rings[:3])))
        rd_rings = [list(r) for r in heavy.GetRingInfo().AtomRings()]
        rd_in_rings = atoms_in_rings(rd_coords, rd_rings, range(heavy.GetNumAtoms()))
        if rd_in_rings:
            figures["rdkit_atom_in_ring_molecules"] += 1
        ours_crossing, theirs_crossing = crossings(drawn_coords, drawn_bonds), crossings(rd_coords, rd_bonds)
        figures["our_crossings"] += ours_crossing
        figures["rdkit_crossings"] += theirs_crossing
        if ours_crossing > theirs_crossing:
            figures["more_crossings_than_rdkit"] += 1
            problems.append(("more crossings than RDKit", smiles, f"{ours_crossing} vs {theirs_crossing}"))
        # A bond through an atom: the atom within a tenth of a bond of its line between the ends.
        through_atoms = atoms_on_bonds(drawn_coords, drawn_bonds, 30.0 * 0.1 / 0.15)
        straight_atoms = atoms_in_straight_lines(mol, drawn_coords, drawn_bonds, drawn)
        rd_straight = atoms_in_straight_lines(heavy, rd_coords, rd_bonds, list(range(heavy.GetNumAtoms())))
        # RDKit's time for the same work as the dump's: reading the text and laying it out.
        start = time.perf_counter()
        rdDepictor.Compute2DCoords(Chem.MolFromSmiles(smiles))
        rd_seconds = time.perf_counter() - start
        records.append(dict(smiles=smiles, seconds=layout["seconds"], close=len(on_one_point),
                            through=len(through_atoms), on_bond=len(on_bonds), in_ring=len(in_rings),
                            crossings=ours_crossing, rdkit_crossings=theirs_crossing,
                            rdkit_close=sum(1 for n, p in enumerate(rd_coords) for q in rd_coords[n + 1:]
                                            if math.dist(p, q) < 0.15),
                            rdkit_through=len(atoms_on_bonds(rd_coords, rd_bonds, 1.5 * 0.1 / 0.15)),
                            rdkit_on_bond=len(rd_on_bonds), rdkit_in_ring=len(rd_in_rings),
                            straight=len(straight_atoms), rdkit_straight=len(rd_straight),
                            double_bonds=len(double_bonds), double_bonds_ok=bonds_ok,
                            centres=len(centres), centres_ok=good, rdkit_seconds=rd_seconds,
                            layout=hashlib.sha1(json.dumps({k: v for k, v in layout.items() if k != "seconds"},
                                                           sort_keys=True).encode()).hexdigest()[:16]))

    if "--records" in args:
        kinds = {}
        for kind, smiles, _ in problems:
            kinds.setdefault(smiles, []).append(kind)
        with open(args[args.index("--records") + 1], "w") as f:
            for record in records:
                record["problems"] = kinds.get(record["smiles"], [])
                f.write(json.dumps(record) + "\n")
    for key, value in figures.items():
        print(f"{key}: {value:.3f}" if isinstance(value, float) else f"{key}: {value}")
    if figures["compared"]:
        print(f"clash share: ours {100 * figures['our_clashes'] / figures['compared']:.2f} %, "
              f"RDKit {100 * figures['rdkit_clashes'] / figures['compared']:.2f} %")
    if "--clashes" in args:
        for kind, smiles in clash_list:
            print(f"clash, {kind}: {smiles}")
    shown = int(args[args.index("--problems") + 1]) if "--problems" in args else 60
    for kind, smiles, detail in problems[:shown]:
        print(f"{kind}: {smiles} ({detail})")
    if check:
        failed = (figures["we_refuse"] or figures["ring_other"] or figures["centres_ok"] != figures["centres"]
                  or figures["double_bonds_ok"] != figures["double_bonds"]
                  or figures["bridged_double_bonds_ok"] != figures["bridged_double_bonds"]
                  or figures["our_clashes"] > figures["rdkit_clashes"]
                  or figures["label_molecules_wrong"] or figures["no_position"]
                  or figures["atoms_on_one_point_molecules"]
                  or figures["label_overlap_molecules"] or figures["salts_touching"]
                  or any(figures[key] > most for key, most in UNAVOIDABLE["--hydrogens" in args].items()))
        return 1 if failed else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
